#pragma once

#include "data/ConnectionParams.h"

#include <atomic>
#include <memory>
#include <thread>

// A TCP relay between a client under test and the PostgreSQL test server,
// which loses the next COMMIT on its way in or its answer on its way out, at
// a point of the conversation rather than of time: the same thing happens on
// every run.
class ServerRelay
{
public:
    enum class Cut {
        None,
        // The COMMIT never reaches the server; both sides are closed, and the
        // server rolls back once it notices.
        CommitNotSent,
        // The COMMIT never reaches the server, which keeps the session open,
        // idle inside its transaction, as behind a broken network.
        CommitHeld,
        // The server commits and answers; the answer never reaches the
        // client.
        AnswerLost,
    };

    // Relays to the server those parameters name.
    explicit ServerRelay(const ConnectionParams &server);
    ~ServerRelay();
    ServerRelay(const ServerRelay &) = delete;
    ServerRelay &operator=(const ServerRelay &) = delete;

    // The same database, reached through the relay.
    ConnectionParams params() const;

    void cutAtNextCommit(Cut cut) { m_cut = cut; }
    // Closes the next count connections as soon as they come (all when
    // negative), as a server that is down.
    void refuseConnections(int count) { m_refusals = count; }
    // The cut has happened.
    bool cutDone() const { return m_cutDone; }

private:
    struct State;
    void serve();

    ConnectionParams m_server;
    int m_listener = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::atomic<Cut> m_cut{Cut::None};
    std::atomic<int> m_refusals{0};
    std::atomic<bool> m_cutDone{false};
    std::unique_ptr<State> m_state;
    std::thread m_thread;
};
