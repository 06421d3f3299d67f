/*
 * Wraps libsodium password hashing: both functions initialise the library first and work on the
 * UTF-8 bytes of the password.
 */
#include "shell/PasswordHash.h"

#include <sodium.h>

#include <new>
#include <stdexcept>

namespace {

void initSodium()
{
    // A function-local static runs sodium_init once, even across threads; a failed start is
    // remembered, so every later call throws too.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

} // namespace

QString hashPassword(const QString &password)
{
    initSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), utf8.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::bad_alloc(); // the only way it fails: the memory the hash needs was refused
    // The encoded hash is NUL-terminated ASCII, and fromLatin1 on a char pointer stops at that
    // terminator.
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString &storedHash, const QString &password)
{
    initSodium();
    const QByteArray hash = storedHash.toLatin1();
    // An empty text, or one too long to fit the buffer size with its terminator, is rejected
    // before libsodium sees it.
    if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), utf8.size()) == 0;
}
