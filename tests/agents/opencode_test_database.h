#pragma once

// OpenCode databases for tests, written through the SQLite C API in the column variants
// that OpenCode's versions have had.

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <optional>

struct sqlite3;

namespace qm::test {

struct OpenCodeSchemaVariant {
    bool sessionOptionalColumns = true; // title, model, permission, agent, summary_files, time_created, time_archived, parent_id
    bool messageTimeCreated = true;
    bool partSessionID = true;
    bool partTimeCreated = true;
    bool todoTable = true;
    bool todoPosition = true;
};

struct OpenCodeTestSession {
    QString id;
    QString directory;
    std::optional<QString> title;
    std::optional<QString> model;
    std::optional<QString> permission;
    std::optional<QString> agent;
    qint64 summaryFiles = 0;
    qint64 created = 0; // milliseconds since 1970
    qint64 updated = 0;
    qint64 archived = 0;
    std::optional<QString> parentID;
};

class OpenCodeTestDatabase {
public:
    explicit OpenCodeTestDatabase(const QString &path, const OpenCodeSchemaVariant &variant = {});
    ~OpenCodeTestDatabase();
    OpenCodeTestDatabase(const OpenCodeTestDatabase &) = delete;
    OpenCodeTestDatabase &operator=(const OpenCodeTestDatabase &) = delete;

    void addSession(const OpenCodeTestSession &session);
    void addMessage(const QString &id, const QString &sessionID, const QJsonObject &data, qint64 created = 0);
    void addPart(const QString &id, const QString &messageID, const QString &sessionID, const QJsonObject &data,
                 qint64 created = 0);
    void addTodo(const QString &sessionID, const QString &content, const QString &status, qint64 position = 0);
    void exec(const char *sql);
    // Closes the connection so that the file is complete on disk.
    void close();

    // A tool part's data as OpenCode writes it.
    static QJsonObject toolPart(const QString &callID, const QString &tool, const QString &status,
                                const QJsonObject &input, std::optional<qint64> start,
                                const std::optional<QString> &title = std::nullopt);

private:
    void run(const char *sql, std::initializer_list<std::optional<QString>> texts,
             std::initializer_list<std::optional<qint64>> integers);

    const OpenCodeSchemaVariant m_variant;
    sqlite3 *m_db = nullptr;
};

} // namespace qm::test
