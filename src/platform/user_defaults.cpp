#include "platform/user_defaults.h"

#include "base/regular_file_reading.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QSettings>

#include <mutex>

namespace qm {

UserDefaults UserDefaults::standard()
{
    return UserDefaults(standardFilePath());
}

QString UserDefaults::standardFilePath()
{
    return QDir::homePath() + QStringLiteral("/.config/Quillmarsh/Quillmarsh.conf");
}

namespace {

// The values of a settings path that holds something other than a file (a pipe, a
// folder): reading it could wait for ever and writing would replace it, so they live in
// memory for the process, shared by every instance over the path, as QSettings shares
// its cache.
class InMemorySettings {
public:
    static InMemorySettings &shared()
    {
        static InMemorySettings settings;
        return settings;
    }
    template <typename Use>
    auto use(const QString &path, Use use)
    {
        const std::lock_guard lock(m_mutex);
        return use(m_values[path]);
    }

private:
    std::mutex m_mutex;
    QHash<QString, QVariantMap> m_values;
};

// A missing file is made by the first write; a regular one is read and written.
bool isSettingsFile(const QString &path)
{
    return !QFileInfo::exists(path) || isRegularFile(path);
}

} // namespace

UserDefaults::UserDefaults(QString filePath) : m_filePath(std::move(filePath)) {}

bool UserDefaults::contains(const QString &key) const
{
    if (!isSettingsFile(m_filePath))
        return InMemorySettings::shared().use(m_filePath, [&](QVariantMap &values) { return values.contains(key); });
    return QSettings(m_filePath, QSettings::IniFormat).contains(key);
}

QVariant UserDefaults::value(const QString &key) const
{
    if (!isSettingsFile(m_filePath))
        return InMemorySettings::shared().use(m_filePath, [&](QVariantMap &values) { return values.value(key); });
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
    if (!isSettingsFile(m_filePath)) {
        InMemorySettings::shared().use(m_filePath, [&](QVariantMap &values) { values.insert(key, value); });
        return;
    }
    QSettings(m_filePath, QSettings::IniFormat).setValue(key, value);
}

void UserDefaults::setValues(const QVariantMap &values) const
{
    if (!isSettingsFile(m_filePath)) {
        InMemorySettings::shared().use(m_filePath, [&](QVariantMap &stored) { stored.insert(values); });
        return;
    }
    QSettings settings(m_filePath, QSettings::IniFormat);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        settings.setValue(it.key(), it.value());
}

void UserDefaults::remove(const QString &key) const
{
    if (!isSettingsFile(m_filePath)) {
        InMemorySettings::shared().use(m_filePath, [&](QVariantMap &values) { values.remove(key); });
        return;
    }
    QSettings(m_filePath, QSettings::IniFormat).remove(key);
}

void UserDefaults::sync() const
{
    if (isSettingsFile(m_filePath))
        QSettings(m_filePath, QSettings::IniFormat).sync();
}

} // namespace qm
