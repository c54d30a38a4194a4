#include "history/daily_project_activity_file.h"

#include "models/json_coding.h"
#include "models/strict_json_reader.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <atomic>
#include <cstring>

namespace qm {

namespace {

// `stop` is looked at between blocks of this many ids, or records (a record is some
// 250 bytes, an id 39).
constexpr qsizetype idsPerBlock = 4096;
constexpr qsizetype recordsPerBlock = 256;

// The BlockWatch alive, if any.
std::atomic<const std::function<void(const DailyProjectActivityFile &)> *> g_blockWatch = nullptr;

std::optional<DailyProjectActivityFile> parsedWhole(const QByteArray &bytes)
{
    const auto object = parseJsonObject(bytes);
    if (!object)
        return std::nullopt;
    StrictJsonReader read(*object);
    DailyProjectActivityFile file{read.list<DailyProjectActivityRecord>(QLatin1String("records")),
                                  read.stringList(QLatin1String("ingestedSpanIDs"))};
    if (!read.ok())
        return std::nullopt;
    return file;
}

// Reads the file as DailyProjectActivityStore::encodedState writes it, a block at a time.
// Whatever it does not expect ends it with nothing, and the file is then parsed whole:
// what it accepts is JSON that the parser reads to the same contents.
class WrittenFileScan {
public:
    WrittenFileScan(const QByteArray &bytes, const CancelToken &stop)
        : m_data(bytes.constData()), m_size(bytes.size()), m_stop(stop)
    {
    }

    std::optional<DailyProjectActivityFile> scan()
    {
        if (!take("{\"ingestedSpanIDs\":[") || !scanIDs(m_file.ingestedSpanIDs) || !take(",\"records\":[")
            || !scanRecords(m_file.records) || !take("}") || !onlySpaceLeft())
            return std::nullopt;
        return std::move(m_file);
    }

private:
    bool take(QByteArrayView expected)
    {
        if (m_size - m_at < expected.size() || std::memcmp(m_data + m_at, expected.data(), size_t(expected.size())))
            return false;
        m_at += expected.size();
        return true;
    }

    bool take(char expected)
    {
        if (m_at >= m_size || m_data[m_at] != expected)
            return false;
        ++m_at;
        return true;
    }

    // After the '[', to the ']': strings of printable ASCII without escapes, which the
    // parser reads as they stand.
    bool scanIDs(QStringList &ids)
    {
        if (take(']'))
            return true;
        do {
            if (ids.size() % idsPerBlock == 0) {
                betweenBlocks();
                if (m_stop.isCancelled())
                    return false;
            }
            if (!take('"'))
                return false;
            const auto *closing = static_cast<const char *>(std::memchr(m_data + m_at, '"', size_t(m_size - m_at)));
            if (!closing)
                return false;
            const qsizetype length = closing - (m_data + m_at);
            for (qsizetype i = m_at; i < m_at + length; ++i) {
                if (m_data[i] < 0x20 || m_data[i] > 0x7e || m_data[i] == '\\')
                    return false;
            }
            ids.append(QString::fromLatin1(m_data + m_at, length));
            m_at += length + 1;
        } while (take(','));
        return take(']');
    }

    // After the '[', to the ']': objects, parsed a block at a time.
    bool scanRecords(QList<DailyProjectActivityRecord> &records)
    {
        if (take(']'))
            return true;
        for (;;) {
            betweenBlocks();
            if (m_stop.isCancelled())
                return false;
            const qsizetype blockStart = m_at;
            qsizetype count = 0;
            do {
                if (!skipObject())
                    return false;
            } while (++count < recordsPerBlock && take(','));
            if (!appendRecords(QByteArrayView(m_data + blockStart, m_at - blockStart), records))
                return false;
            if (take(']'))
                return true;
            if (!take(','))
                return false;
        }
    }

    void betweenBlocks() const
    {
        if (const auto *watch = g_blockWatch.load(std::memory_order_acquire))
            (*watch)(m_file);
    }

    // Steps over an object: its strings with their escapes, its brackets counted. What it
    // holds is for the parser to judge.
    bool skipObject()
    {
        if (m_at >= m_size || m_data[m_at] != '{')
            return false;
        int depth = 0;
        bool inString = false;
        for (; m_at < m_size; ++m_at) {
            const char c = m_data[m_at];
            if (inString) {
                if (c == '\\')
                    ++m_at;
                else if (c == '"')
                    inString = false;
            } else if (c == '"') {
                inString = true;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if ((c == '}' || c == ']') && --depth == 0) {
                ++m_at;
                return true;
            }
        }
        return false;
    }

    static bool appendRecords(QByteArrayView block, QList<DailyProjectActivityRecord> &records)
    {
        QByteArray text;
        text.reserve(block.size() + 2);
        text += '[';
        text += block;
        text += ']';
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        if (error.error != QJsonParseError::NoError || !document.isArray())
            return false;
        const QJsonArray array = document.array();
        for (const QJsonValue &value : array) {
            auto record = value.isObject() ? DailyProjectActivityRecord::fromJson(value.toObject()) : std::nullopt;
            if (!record)
                return false;
            records.append(std::move(*record));
        }
        return true;
    }

    // JSON allows white space after the value, and nothing else.
    bool onlySpaceLeft() const
    {
        for (qsizetype i = m_at; i < m_size; ++i) {
            if (!std::strchr(" \t\r\n", m_data[i]) || m_data[i] == 0)
                return false;
        }
        return true;
    }

    const char *m_data;
    qsizetype m_size;
    const CancelToken &m_stop;
    qsizetype m_at = 0;
    DailyProjectActivityFile m_file;
};

} // namespace

std::optional<DailyProjectActivityFile> DailyProjectActivityFile::decode(const QByteArray &bytes,
                                                                         const CancelToken &stop)
{
    if (std::optional<DailyProjectActivityFile> scanned = WrittenFileScan(bytes, stop).scan())
        return scanned;
    if (stop.isCancelled())
        return std::nullopt;
    std::optional<DailyProjectActivityFile> parsed = parsedWhole(bytes);
    return stop.isCancelled() ? std::nullopt : parsed;
}

DailyProjectActivityFile::BlockWatch::BlockWatch(std::function<void(const DailyProjectActivityFile &)> between)
    : m_between(std::move(between))
{
    g_blockWatch.store(&m_between, std::memory_order_release);
}

DailyProjectActivityFile::BlockWatch::~BlockWatch()
{
    g_blockWatch.store(nullptr, std::memory_order_release);
}

} // namespace qm
