#pragma once

// Stands between a program and an X server as a display of its own: every connection's
// bytes pass both ways until a chosen point of the X protocol, where the connection is
// closed from both ends, as a server that went away would close it. The point is found in
// the bytes themselves, so a test reaches the same step of the program's start every time,
// where killing a server at some moment would land anywhere.

#include <QtCore/QByteArray>

#include <atomic>
#include <optional>
#include <thread>

namespace qm::test {

class X11ConnectionCutter {
public:
    // Where each connection is cut.
    struct CutPoint {
        // Unset: once the server accepted the connection (its setup reply is passed on),
        // while the client's library still opens the display. Set: as the client sends its
        // first request with this core opcode, which is not passed on.
        std::optional<quint8> requestOpcode;

        static CutPoint afterSetup() { return {}; }
        static CutPoint atFirstRequest(quint8 opcode) { return {opcode}; }
    };

    // `serverDisplay` is ":<number>" of a local server.
    X11ConnectionCutter(const QByteArray &serverDisplay, CutPoint cut);
    ~X11ConnectionCutter();
    X11ConnectionCutter(const X11ConnectionCutter &) = delete;
    X11ConnectionCutter &operator=(const X11ConnectionCutter &) = delete;

    bool isListening() const { return m_listener >= 0; }
    // ":<number>" for the program's DISPLAY; empty when it could not listen.
    const QByteArray &displayName() const { return m_display; }
    // How many connections were cut at the point so far.
    int cuts() const { return m_cuts.load(); }

private:
    void run();

    QByteArray m_serverSocket;
    CutPoint m_cut;
    QByteArray m_display;
    int m_listener = -1;
    int m_stopPipe[2] = {-1, -1};
    std::atomic<int> m_cuts{0};
    std::thread m_thread;
};

} // namespace qm::test
