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
    explicit ConnectionConfig(ConnectionStore &store) : m_store(store) {}

    // The message for the first empty required field, or an empty text.
    static QString missingField(const ConnectionSetting &fields);

    // Builds the connection text into the shared setting and stores it.
    // While a user is logged in it only stores: the new values take effect at
    // the next start. Otherwise (first start) it sets the database up first;
    // on failure it shows the failure box, empties the shared setting, stores
    // nothing and returns false. Field checks come first, each with its box.
    bool confirm(const ConnectionSetting &fields, bool loggedIn,
                 const std::function<void(const QString &)> &progress);

private:
    ConnectionStore &m_store;
};
