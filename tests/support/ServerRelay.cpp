/*
 * Relays PostgreSQL wire traffic between clients under test and the real server on a background
 * thread, and drops one COMMIT or its reply on request. The constructor listens on a free loopback
 * port and starts serve(). serve() polls a wake pipe, the listener and both sockets of every Link.
 * The destructor writes to the pipe to stop the loop, then joins the thread before closing every
 * descriptor. Client bytes are cut into whole messages so that a COMMIT can be recognised. The cut
 * mode, refusal count and done flag are atomics shared with the test thread.
 */
#include "ServerRelay.h"

#include <QByteArray>
#include <QtGlobal>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <list>
#include <vector>

namespace {

// The protocol's first messages carry no type byte: an SSL or GSS encryption
// request (answered with one byte), then the startup message.
constexpr quint32 SslRequestCode = 80877103;
constexpr quint32 GssRequestCode = 80877104;

// Reads four bytes in network order. The caller must make sure that bytes holds at least at + 4
// bytes.
quint32 bigEndian32(const QByteArray &bytes, int at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData() + at);
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// The length of the first whole message in bytes, or 0 while it is still
// incomplete.
qsizetype wholeMessage(const QByteArray &bytes, bool typed)
{
    // A typed message is one type byte plus a length that counts itself but not the type byte. An
    // untyped one is a length plus a four-byte code, so 8 bytes are needed before the code can be
    // read. Example: 'Q' with length 12 gives 13 bytes.
    const int header = typed ? 5 : 8;
    if (bytes.size() < header)
        return 0;
    const qsizetype size = qsizetype(bigEndian32(bytes, typed ? 1 : 0)) + (typed ? 1 : 0);
    return bytes.size() >= size ? size : 0;
}

bool isCommit(const QByteArray &message)
{
    // Only the simple query message 'Q' is recognised. Its SQL starts after the type byte and the
    // length at offset 5, and ends with a NUL. For example, " commit ; " ends up as COMMIT.
    if (message.at(0) != 'Q')
        return false;
    QByteArray sql = message.mid(5);
    if (sql.endsWith('\0'))
        sql.chop(1);
    sql = sql.trimmed();
    if (sql.endsWith(';'))
        sql.chop(1);
    return sql.trimmed().toUpper() == "COMMIT";
}

// Loops over partial sends. MSG_NOSIGNAL makes a closed peer give an error return instead of a
// SIGPIPE that would kill the test process.
bool sendAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

// Tries every resolved address in turn and keeps the first that connects. Returns -1 when name
// lookup fails or no address connects.
int connectTo(const ConnectionParams &server)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const QByteArray host = server.host.toUtf8();
    const QByteArray port = QByteArray::number(server.port);
    if (::getaddrinfo(host.constData(), port.constData(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    for (addrinfo *a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    return fd;
}

// One client connection and its connection to the server.
struct Link
{
    int client = -1;
    int server = -1;
    QByteArray fromClient;      // not yet whole messages
    bool startupDone = false;   // typed messages from here on
    bool swallowAnswer = false; // a COMMIT went in; its answer must not come out
    QByteArray fromServer;      // the answer, parsed while swallowed
    bool closed = false;

    // Both descriptors are set to -1, so a second close() or the destructor never closes the same
    // number twice.
    void close()
    {
        if (client >= 0)
            ::close(client);
        if (server >= 0)
            ::close(server);
        client = server = -1;
        closed = true;
    }
};

} // namespace

struct ServerRelay::State
{
    std::list<Link> links;
    // These are closed only in the destructor, so until then the server sees a session that is
    // still open.
    std::vector<int> held; // server sides kept open, their clients gone
};

ServerRelay::ServerRelay(const ConnectionParams &server) : m_server(server), m_state(std::make_unique<State>())
{
    // The zero-initialised address has port 0, which lets the kernel choose a free port;
    // getsockname then reads that port back.
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(m_listener, 16) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0
        || ::pipe(m_wake) != 0)
        qFatal("the relay cannot listen: %s", std::strerror(errno));
    m_port = ntohs(address.sin_port);
    // The thread starts last, once every member that serve() reads has been set.
    m_thread = std::thread([this] { serve(); });
}

ServerRelay::~ServerRelay()
{
    const char stop = 0;
    // Any byte on the pipe wakes poll in the relay thread. Without it, join would wait forever,
    // hence the fatal error.
    if (::write(m_wake[1], &stop, 1) != 1)
        qFatal("the relay cannot be stopped");
    m_thread.join();
    // After the join only this thread touches the links, so closing them here cannot race with
    // serve().
    for (Link &link : m_state->links)
        link.close();
    for (int fd : m_state->held)
        ::close(fd);
    ::close(m_listener);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

ConnectionParams ServerRelay::params() const
{
    ConnectionParams p = m_server;
    // The relay listens on loopback only, so clients must connect to 127.0.0.1.
    p.host = QStringLiteral("127.0.0.1");
    p.port = m_port;
    return p;
}

void ServerRelay::serve()
{
    std::list<Link> &links = m_state->links;
    for (;;) {
        // The list is rebuilt every round because links come and go. Slot 0 is the pipe and slot 1
        // the listener, followed by the client and server of each link in list order; the loop
        // below walks them in that same order.
        std::vector<pollfd> watched{{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        for (const Link &link : links) {
            watched.push_back({link.client, POLLIN, 0});
            watched.push_back({link.server, POLLIN, 0});
        }
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            qFatal("the relay cannot wait: %s", std::strerror(errno));
        }
        // Returns without draining the pipe; the destructor closes everything after the join.
        if (watched[0].revents)
            return;

        std::size_t at = 2;
        for (Link &link : links) {
            const short clientEvents = watched[at++].revents;
            const short serverEvents = watched[at++].revents;
            char buffer[65536];

            // The server side is handled before the client side, so a link the server has closed
            // is not written to.
            if (!link.closed && serverEvents) {
                const ssize_t got = ::recv(link.server, buffer, sizeof buffer, 0);
                if (got <= 0) {
                    link.close();
                } else if (!link.swallowAnswer) {
                    if (!sendAll(link.client, buffer, got))
                        link.close();
                } else {
                    // Everything the server says after the COMMIT stays here;
                    // once it is ready for the next statement it has
                    // committed, and the client never learns it.
                    link.fromServer.append(buffer, got);
                    // Each whole typed message is discarded. The ReadyForQuery message 'Z' shows
                    // the server has finished the COMMIT, and the client is then cut off without
                    // ever seeing the reply.
                    while (const qsizetype size = wholeMessage(link.fromServer, true)) {
                        const char type = link.fromServer.at(0);
                        link.fromServer.remove(0, size);
                        if (type == 'Z') {
                            link.close();
                            m_cutDone = true;
                            break;
                        }
                    }
                }
            }

            if (!link.closed && clientEvents) {
                const ssize_t got = ::recv(link.client, buffer, sizeof buffer, 0);
                if (got <= 0) {
                    link.close();
                    // continue moves on to the next link; the closed one is removed after the
                    // loop.
                    continue;
                }
                link.fromClient.append(buffer, got);
                // A single recv can hold several messages or part of one, so messages are taken
                // off until the buffer holds no whole message.
                while (!link.closed) {
                    const qsizetype size = wholeMessage(link.fromClient, link.startupDone);
                    if (size == 0)
                        break;
                    const QByteArray message = link.fromClient.left(size);
                    link.fromClient.remove(0, size);
                    // Before startup, messages carry no type byte. An SSL or GSS request is
                    // followed by another untyped message, so only a different code switches to
                    // typed parsing. The server's one-byte answer passes through unchanged.
                    if (!link.startupDone) {
                        const quint32 code = bigEndian32(message, 4);
                        link.startupDone = code != SslRequestCode && code != GssRequestCode;
                    } else if (isCommit(message) && m_cut != Cut::None) {
                        const Cut cut = m_cut.exchange(Cut::None);
                        if (cut == Cut::CommitHeld) {
                            // The server descriptor moves to held, so the close() below leaves
                            // that session open on the server.
                            m_state->held.push_back(link.server);
                            link.server = -1;
                        }
                        // CommitNotSent and CommitHeld close the link without forwarding anything.
                        // AnswerLost falls through and sends the COMMIT, then hides the reply.
                        if (cut != Cut::AnswerLost) {
                            link.close();
                            m_cutDone = true;
                            break;
                        }
                        link.swallowAnswer = true;
                    }
                    if (!sendAll(link.server, message.constData(), message.size()))
                        link.close();
                }
            }
        }
        // Removal waits until after the loop, so the slot index stays in step with the list while
        // it is walked.
        links.remove_if([](const Link &link) { return link.closed; });

        // Last, so that the links above match the descriptors watched.
        if (watched[1].revents & POLLIN) {
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (client >= 0) {
                const int refusals = m_refusals;
                // A negative count is never decreased, so every connection is refused. A positive
                // count goes down by one for each refusal.
                if (refusals != 0) {
                    if (refusals > 0)
                        --m_refusals;
                    ::close(client);
                } else {
                    Link link;
                    link.client = client;
                    // The connection is made synchronously on the relay thread. If the server
                    // cannot be reached, the new client is closed at once.
                    link.server = connectTo(m_server);
                    if (link.server < 0)
                        link.close();
                    else
                        links.push_back(std::move(link));
                }
            }
        }
    }
}
