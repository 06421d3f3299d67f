#pragma once

#include "shell/ConnectionSetting.h"

#include <QString>

#include <functional>

class ConnectionStore;

// What happens when the connection dialog's 确定 is pressed, apart from the
// window itself.
class ConnectionConfig
{
public:
    // What sets the database up at the first start: setUpDatabase, unless a
    // window runs it another way (off its GUI thread, say). Throws as it does.
    using SetUp = std::function<void(const ConnectionSetting &setting,
                                     const std::function<void(const QString &)> &progress)>;

    explicit ConnectionConfig(ConnectionStore &store);
    void setSetUp(SetUp setUp) { m_setUp = std::move(setUp); }

    // The message for the first empty required field, or an empty text.
    static QString missingField(const ConnectionSetting &fields);

    // Builds the connection text into the shared setting and stores it.
    // While a user is logged in it only stores: the new values take effect at
    // the next start. Otherwise (first start) it sets the database up first;
    // on failure it shows the failure box, empties the shared setting, stores
    // nothing and returns false. Field checks come first, each with its box.
    bool confirm(const ConnectionSetting &fields, bool loggedIn,
                 const std::function<void(const QString &)> &progress);

    // 确定 in the dialog shown after the stored setting failed to open at
    // start-up. Fields left as stored are only handed back to be tried
    // again: nothing is created, so a server that is down or a folder that
    // is not mounted today never gets a new empty database in place of the
    // real one. Changed fields are confirmed as at the first start.
    bool retry(const ConnectionSetting &fields, const QString &stored,
               const std::function<void(const QString &)> &progress);

private:
    ConnectionStore &m_store;
    SetUp m_setUp;
};
