#include "shell/TDM.h"

#include "data/DbError.h"
#include "data/Globals.h"
#include "data/Schema.h"
#include "shell/Alerts.h"
#include "shell/ConnectionSetting.h"

namespace {

TDM *instance = nullptr;

} // namespace

TDM::TDM()
{
    instance = this;
}

TDM::~TDM()
{
    if (instance == this)
        instance = nullptr;
}

void TDM::DataModuleCreate()
{
    const QString &text = globals().connectionSetting;
    if (text.isEmpty())
        return;
    ConnectionSetting setting;
    if (!ConnectionSetting::fromText(text, &setting))
        throw DbError(QStringLiteral("the stored connection setting cannot be read"));
    POSADOConn.open(setting.params());
    Schema::upgrade(POSADOConn);
}

QString TDM::IndicateNum()
{
    return alertText(POSADOConn, globals().currentUserId, QDate::currentDate());
}

TDM &DM()
{
    Q_ASSERT(instance);
    return *instance;
}
