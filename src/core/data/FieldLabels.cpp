/*
 * Finds the caption of a stored column in a fixed list of table, column and caption rows. With a
 * table given, both names must match, ignoring letter case. Without one, the column alone is
 * matched, first exactly and then ignoring case. In every pass the earliest matching row of the
 * list wins.
 */
#include "data/FieldLabels.h"

namespace {

// Plain C strings keep the array constexpr; label holds UTF-8 text and is decoded with fromUtf8
// only when it is returned.
struct FieldLabel
{
    const char *table;
    const char *column;
    const char *label;
};

// Bounded texts as their entries call them; the database refuses an
// over-long one, and the error then has to say which entry it was.
constexpr FieldLabel Labels[] = {
    {"AddressList", "AD_NAME", "姓名"},
    {"AddressList", "AD_PHONE", "电话"},
    {"AddressList", "AD_MOBILE", "手机"},
    {"AddressList", "AD_EMAIL", "电子邮件"},
    {"Credence", "CD_NAME", "支付方式"},
    {"Customers", "C_NAME", "客户名称"},
    {"Customers", "C_ADDR", "客户地址"},
    {"Customers", "C_POSITION", "地点"},
    {"Customers", "C_PRINCIPAL", "负责人"},
    {"Customers", "C_HANDLESET", "手机"},
    {"Customers", "C_EMAIL", "电子邮件"},
    {"Customers", "C_POSTALCODE", "邮政编码"},
    {"Customers", "C_PHONE", "办公室电话"},
    {"Customers", "C_PAYMODE", "习惯结帐方式"},
    {"Customers", "C_PREORDER", "需要铺货"},
    {"Customers", "C_IN_PRINCIPAL", "负责进货人"},
    {"Customers", "C_OUT_PRINCIPAL", "负责收货人"},
    {"Customers", "C_TRADE_PRINCIPAL", "业务负责人"},
    {"Employees", "E_NAME", "姓名"},
    {"Employees", "E_SEX", "性别"},
    {"Employees", "E_PHONE", "电话"},
    {"Employees", "E_ADDR", "地址"},
    {"Employees", "E_AGE", "年龄"},
    {"Employees", "E_EMAIL", "电子邮件"},
    {"Employees", "E_PASSWORD", "系统密码"},
    {"Employees", "E_POPEDOM", "权限类别"},
    {"Employees", "E_P_SCOPE", "权限"},
    {"Logs", "L_OPERATE", "操作状态"},
    {"Manufactory", "M_NAME", "供货商名称"},
    {"Manufactory", "M_ADDR", "地址"},
    {"Manufactory", "M_POSITION", "地点"},
    {"Manufactory", "M_PHONE", "电话"},
    {"Manufactory", "M_HANDLESET", "手机"},
    {"Manufactory", "M_PRINCIPAL", "联系人"},
    {"Message", "MS_TITLE", "标题"},
    {"Orders", "S_O_SERIAL", "帐单编号"},
    {"Payment", "P_MODE", "结款方式"},
    {"Position", "P_Name", "地点"},
    {"Products", "P_NAME", "产品名称"},
    {"ProductSeries", "PSE_NAME", "产品系列"},
    {"ProductSort", "PST_NAME", "产品类名"},
    {"ProductSpec", "PSC_SPEC", "产品规格"},
    {"ProductSpec", "PSC_MADE", "厂家"},
    {"PromiseDate", "PD_PRINCIPAL", "负责人"},
    {"PromiseDate", "PD_PHONE", "联系电话"},
};

} // namespace

QString fieldLabel(const QString &table, const QString &column)
{
    if (!table.isEmpty()) {
        for (const FieldLabel &l : Labels) {
            if (table.compare(QLatin1String(l.table), Qt::CaseInsensitive) == 0
                && column.compare(QLatin1String(l.column), Qt::CaseInsensitive) == 0)
                return QString::fromUtf8(l.label);
        }
        // A table was named but no row matches, so there is no fallback to the column alone and a
        // caption of another table is never borrowed.
        return {};
    }
    // The exact pass comes first because column names can differ in case only. For "P_NAME" this
    // returns the Products caption, while a case-blind first pass would stop at Position's
    // "P_Name", which comes earlier in the list.
    for (const FieldLabel &l : Labels) {
        if (column == QLatin1String(l.column))
            return QString::fromUtf8(l.label);
    }
    for (const FieldLabel &l : Labels) {
        if (column.compare(QLatin1String(l.column), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(l.label);
    }
    return {};
}
