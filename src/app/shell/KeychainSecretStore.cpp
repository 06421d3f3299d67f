/*
 * Keeps secrets in the desktop keychain through QtKeychain under one fixed service name. Each
 * asynchronous job runs synchronously in a local event loop capped at five seconds. store and load
 * report failure on an error or a timeout; erase ignores the outcome.
 */
#include "shell/KeychainSecretStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

namespace {

const QString Service = QStringLiteral("mirevo");

// Runs a job to its end; a store that does not answer in time counts as absent.
bool runJob(QKeychain::Job &job)
{
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    // The job lives on the caller's stack, so it must not delete itself when it finishes.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.start();
    // The flag covers a job that finished inside start(); without it the loop would wait the full
    // five seconds.
    if (!finished)
        loop.exec();
    return finished && job.error() == QKeychain::NoError;
}

} // namespace

bool KeychainSecretStore::store(const QString &key, const QString &secret)
{
    QKeychain::WritePasswordJob job(Service);
    job.setKey(key);
    job.setTextData(secret);
    return runJob(job);
}

std::optional<QString> KeychainSecretStore::load(const QString &key)
{
    QKeychain::ReadPasswordJob job(Service);
    job.setKey(key);
    if (!runJob(job))
        return std::nullopt;
    return job.textData();
}

void KeychainSecretStore::erase(const QString &key)
{
    QKeychain::DeletePasswordJob job(Service);
    job.setKey(key);
    runJob(job);
}
