#include "platform/user_defaults.h"

#include <QtCore/QDir>
#include <QtCore/QSettings>

namespace qm {

UserDefaults UserDefaults::standard()
{
    return UserDefaults(standardFilePath());
}

QString UserDefaults::standardFilePath()
{
    return QDir::homePath() + QStringLiteral("/.config/Quillmarsh/Quillmarsh.conf");
}

UserDefaults::UserDefaults(QString filePath) : m_filePath(std::move(filePath)) {}

bool UserDefaults::contains(const QString &key) const
{
    return QSettings(m_filePath, QSettings::IniFormat).contains(key);
}

QVariant UserDefaults::value(const QString &key) const
{
    return QSettings(m_filePath, QSettings::IniFormat).value(key);
}

std::optional<QString> UserDefaults::string(const QString &key) const
{
    const QVariant stored = value(key);
    if (!stored.isValid())
        return std::nullopt;
    switch (stored.typeId()) {
    case QMetaType::QString: return stored.toString();
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: return stored.toString();
    default: return std::nullopt;
    }
}

bool UserDefaults::boolean(const QString &key) const
{
    const QVariant stored = value(key);
    switch (stored.typeId()) {
    case QMetaType::Bool: return stored.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: return stored.toDouble() != 0;
    case QMetaType::QString: {
        const QString text = stored.toString().trimmed().toLower();
        if (text == u"true" || text == u"yes")
            return true;
        bool isNumber = false;
        const double number = text.toDouble(&isNumber);
        return isNumber && number != 0;
    }
    default: return false;
    }
}

void UserDefaults::setValue(const QString &key, const QVariant &value) const
{
    QSettings(m_filePath, QSettings::IniFormat).setValue(key, value);
}

void UserDefaults::remove(const QString &key) const
{
    QSettings(m_filePath, QSettings::IniFormat).remove(key);
}

void UserDefaults::sync() const
{
    QSettings(m_filePath, QSettings::IniFormat).sync();
}

} // namespace qm
