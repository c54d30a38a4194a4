#pragma once

#include "support/loopback_connection.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <chrono>
#include <functional>

namespace qm::test {

// One answer as a client saw it on the wire.
struct HttpReply {
    QByteArray raw;        // every byte until the server closed
    int statusCode = 0;    // 0 when no status line arrived
    QByteArray headerText; // from the status line to the blank line
    QByteArray body;
    bool closedByServer = false;
};

HttpReply parseHttpReply(const QByteArray &raw);

// A blocking client of 127.0.0.1:`port` that sends each segment as its own TCP
// segment (Nagle off, a pause between them), optionally closes its sending side, and
// reads until the server closes or `readLimit` passes. A send that moves nothing for
// `readLimit` gives up too: a server that stops reading but keeps the connection would
// otherwise hold the client for ever.
struct RawExchange {
    quint16 port = 0;
    QList<QByteArray> segments;
    std::chrono::milliseconds pause{150};
    bool halfCloseAfterSending = false;
    std::chrono::milliseconds readLimit{10000};
};
HttpReply exchangeOnThisThread(const RawExchange &exchange);

// Runs the exchange on another thread while this thread's event loop keeps running,
// as the service needs its owner thread to answer routes.
HttpReply exchange(const RawExchange &exchange);
HttpReply get(quint16 port, const QByteArray &path, const QByteArray &extraHeaders = QByteArray());

} // namespace qm::test
