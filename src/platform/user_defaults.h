#pragma once

#include <QtCore/QString>
#include <QtCore/QMap>
#include <QtCore/QVariant>
#include <optional>

namespace qm {

// The program's user defaults: one INI file read and written through QSettings.
// The standard file is ~/.config/Quillmarsh/Quillmarsh.conf, found from HOME alone so
// that it depends neither on the application's name nor on XDG variables (a test
// process with a temporary HOME gets a private file). Instances are cheap values;
// QSettings shares one cache per file within the process, so every instance over the
// same file sees the others' writes at once. When something other than a file stands
// at the path (a named pipe would stall the read for ever), it is left alone and the
// values are kept in memory for the process.
class UserDefaults {
public:
    static UserDefaults standard();
    static QString standardFilePath();

    explicit UserDefaults(QString filePath);

    const QString &filePath() const { return m_filePath; }

    bool contains(const QString &key) const;
    // The stored value; invalid when the key is missing.
    QVariant value(const QString &key) const;
    // A text value (INI stores every scalar as text); nothing when the key is missing
    // or holds a list or a group.
    std::optional<QString> string(const QString &key) const;
    // True for a stored true, a non-zero number, or the texts "true", "yes" and "1"
    // in any case; false otherwise, also when the key is missing.
    bool boolean(const QString &key) const;

    // An instance is a handle to the file, so writing does not change the handle.
    void setValue(const QString &key, const QVariant &value) const;
    // Several values with one write of the file.
    void setValues(const QVariantMap &values) const;
    void remove(const QString &key) const;
    // Writes pending changes to the file now (they are also written on their own).
    void sync() const;

private:
    QString m_filePath;
};

} // namespace qm
