// The sample company's people: its places, staff, customers and suppliers.

#include "data/Query.h"
#include "masterdata/SampleCompany.h"
#include "shell/PasswordHash.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

namespace SampleCompany {

namespace {

// One city the sample spreads people over, with the parts its phones, postal codes and addresses
// are built from.
struct City
{
    const char *name; // as the place is kept, at most ten characters
    // Its length decides how many digits officePhone adds.
    const char *areaCode;
    // The first three digits of a customer's six-digit postal code.
    const char *postalPrefix;
    const char *district;
};

// The three places every new database holds come first.
const std::vector<City> &cityPlans()
{
    // places() takes cities in this order until it has enough, so the first entries are always
    // chosen first.
    static const std::vector<City> cities = {
        {"北京市", "010", "100", "朝阳区"},   {"上海市", "021", "200", "浦东新区"},
        {"天津市", "022", "300", "河西区"},   {"广州市", "020", "510", "天河区"},
        {"深圳市", "0755", "518", "福田区"},  {"杭州市", "0571", "310", "西湖区"},
        {"南京市", "025", "210", "鼓楼区"},   {"武汉市", "027", "430", "江汉区"},
        {"成都市", "028", "610", "锦江区"},   {"重庆市", "023", "400", "渝中区"},
        {"西安市", "029", "710", "雁塔区"},   {"郑州市", "0371", "450", "金水区"},
        {"济南市", "0531", "250", "历下区"},  {"青岛市", "0532", "266", "市南区"},
        {"沈阳市", "024", "110", "和平区"},   {"大连市", "0411", "116", "中山区"},
        {"长沙市", "0731", "410", "芙蓉区"},  {"福州市", "0591", "350", "鼓楼区"},
        {"厦门市", "0592", "361", "思明区"},  {"合肥市", "0551", "230", "蜀山区"},
        {"昆明市", "0871", "650", "五华区"},  {"南昌市", "0791", "330", "东湖区"},
        {"石家庄市", "0311", "050", "长安区"}, {"太原市", "0351", "030", "小店区"},
        {"哈尔滨市", "0451", "150", "南岗区"}, {"长春市", "0431", "130", "朝阳区"},
        {"南宁市", "0771", "530", "青秀区"},  {"贵阳市", "0851", "550", "云岩区"},
        {"兰州市", "0931", "730", "城关区"},  {"宁波市", "0574", "315", "海曙区"},
        {"苏州市", "0512", "215", "姑苏区"},  {"无锡市", "0510", "214", "梁溪区"},
    };
    return cities;
}

// Split on single spaces, so each entry is one surname.
const QStringList &surnames()
{
    static const QStringList list = QStringLiteral(
                                        "王 李 张 刘 陈 杨 黄 赵 吴 周 徐 孙 马 朱 胡 郭 何 高 林 罗 郑 梁 谢 宋 "
                                        "唐 许 韩 冯 邓 曹 彭 曾 萧 田 董 潘 袁 蔡 蒋 余 于 杜 叶 程 魏 苏 吕 丁")
                                        .split(QLatin1Char(' '));
    return list;
}

const QStringList &maleNames()
{
    static const QStringList list = QStringLiteral(
                                        "伟 强 磊 军 勇 杰 涛 斌 超 明 刚 平 辉 鹏 华 飞 鑫 波 宇 浩 建国 志强 "
                                        "国平 海波 建华 晓东 文杰 俊峰 子豪 立新 永刚 振华 德明 宏伟 家乐 博文")
                                        .split(QLatin1Char(' '));
    return list;
}

const QStringList &femaleNames()
{
    static const QStringList list = QStringLiteral(
                                        "芳 娜 敏 静 丽 艳 娟 霞 燕 玲 婷 雪 慧 颖 琳 洁 晶 倩 秀英 桂兰 "
                                        "丽华 晓燕 美玲 雅婷 思琪 欣怡 海燕 红梅 春梅 佳怡 婉清 若曦")
                                        .split(QLatin1Char(' '));
    return list;
}

const QStringList &shopWords()
{
    static const QStringList list = QStringLiteral(
                                        "华联 联华 家家乐 好又多 百佳 万家 福满多 惠民 金帆 新世纪 阳光 "
                                        "利群 友谊 永辉 大润 佳乐 旺角 康城 和平 兴隆 东方 长江 国泰 新星 "
                                        "鸿运 富源 天天 乐购 便民 吉祥")
                                        .split(QLatin1Char(' '));
    return list;
}

const QStringList &shopKinds()
{
    static const QStringList list = QStringLiteral(
                                        "超市 便利店 商行 批发部 百货商店 副食店 食品店 连锁超市有限公司 "
                                        "商贸有限公司 购物广场")
                                        .split(QLatin1Char(' '));
    return list;
}

const QStringList &supplierWords()
{
    static const QStringList list = QStringLiteral(
                                        "恒源 金禾 绿野 嘉禾 百味 清泉 福润 天一 华丰 康乐 美佳 顺昌 宏兴 鑫达 "
                                        "永盛 中粮 正大 银河 北斗 瑞丰")
                                        .split(QLatin1Char(' '));
    return list;
}

const QStringList &supplierKinds()
{
    static const QStringList list = QStringLiteral(
                                        "食品有限公司 饮品有限公司 商贸有限公司 日化有限公司 粮油有限公司 "
                                        "贸易有限公司 食品批发中心 乳业有限公司")
                                        .split(QLatin1Char(' '));
    return list;
}

const QStringList &streets()
{
    static const QStringList list = QStringLiteral(
                                        "人民路 解放路 中山路 建设路 和平路 新华路 文化路 胜利路 长江路 "
                                        "黄河路 光明街 幸福路 青年路 工业大道 商业街")
                                        .split(QLatin1Char(' '));
    return list;
}

template <typename List>
const auto &pick(QRandomGenerator &random, const List &list)
{
    return list[qsizetype(random.bounded(quint32(list.size())))];
}

// Independent decimal digits, so the text can start with 0.
QString digits(QRandomGenerator &random, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QLatin1Char(char('0' + random.bounded(10)));
    return text;
}

// A surname plus a given name from the list that matches the sex.
QString personName(QRandomGenerator &random, bool male)
{
    return pick(random, surnames()) + pick(random, male ? maleNames() : femaleNames());
}

// A three-digit prefix plus eight digits, eleven in all.
QString mobile(QRandomGenerator &random)
{
    static const char *const prefixes[] = {"130", "135", "138", "139", "150", "186", "189"};
    return QString::fromLatin1(prefixes[random.bounded(7)]) + digits(random, 8);
}

// A 2 to 8 lead digit follows the dash. Example: a three-digit area code gets 1 + 7 = 8 digits,
// and a four-digit one gets 1 + 6 = 7.
QString officePhone(QRandomGenerator &random, const City &city)
{
    const QString area = QString::fromLatin1(city.areaCode);
    // Three-digit area codes go with eight-digit numbers, four-digit ones mostly with seven.
    return area + QLatin1Char('-') + QString::number(2 + random.bounded(7)) + digits(random, area.size() == 3 ? 7 : 6);
}

// City, district, street and a house number from 1 to 300.
QString address(QRandomGenerator &random, const City &city)
{
    return QString::fromUtf8(city.name) + QString::fromUtf8(city.district) + pick(random, streets()) +
           QStringLiteral("%1号").arg(1 + random.bounded(300));
}

// A name not used yet: repeats are numbered as branches.
QString unique(QSet<QString> &used, const QString &name)
{
    // Tries name, then name（2）, name（3） and so on, and records the one it returns so later calls
    // avoid it.
    QString result = name;
    for (int n = 2; used.contains(result); ++n)
        result = name + QStringLiteral("（%1）").arg(n);
    used.insert(result);
    return result;
}

// The places to spread people over, adding cities the database lacks.
std::vector<const City *> places(Database &db, int wanted, Summary &summary)
{
    // Place names already in the database, so existing ones are reused, not inserted again.
    QSet<QString> present;
    Query q(db, QStringLiteral("SELECT P_Name FROM Position"));
    q.exec();
    while (q.next())
        present.insert(q.text(QStringLiteral("P_Name")));

    std::vector<const City *> chosen;
    for (const City &city : cityPlans()) {
        // A wanted count of 0 or less is treated as 1. No more cities than this table lists are
        // ever returned.
        if (int(chosen.size()) >= std::max(1, wanted))
            break;
        const QString name = QString::fromUtf8(city.name);
        // Only inserted places are counted, but existing ones are still chosen.
        if (!present.contains(name)) {
            Query(db, QStringLiteral("INSERT INTO Position (P_Name) VALUES (:name)"))
                .bind(QStringLiteral(":name"), name)
                .exec();
            ++summary.places;
        }
        chosen.push_back(&city);
    }
    return chosen;
}

// The scope text stored for every clerk.
QString clerkScope()
{
    return QStringLiteral("B01,B02,C01,C02,C03");
}

void addEmployees(Database &db, const Options &options, QRandomGenerator &random,
                  const std::vector<const City *> &cities, Summary &summary)
{
    if (options.employees <= 0)
        return;
    // Sample staff log in with the empty password. One hash serves them all:
    // hashing is slow on purpose, and a large sample company would take
    // minutes otherwise.
    const QString emptyPassword = hashPassword(QString());
    // Seeded with every existing employee name, so new staff never repeat one.
    QSet<QString> used;
    Query existing(db, QStringLiteral("SELECT E_NAME FROM Employees"));
    existing.exec();
    while (existing.next())
        used.insert(existing.text(QStringLiteral("E_NAME")));

    static const char *const introductions[] = {
        "负责门店配送与客户回访。", "熟悉进货流程，负责供应商对接。", "负责账目核对与收付款登记。",
        "负责仓库盘点与库存预警。", "有多年快消品销售经验。",       "负责新客户开发与维护。"};
    for (int i = 0; i < options.employees; ++i) {
        // The first two are a man and a woman, so that even a tiny company has both.
        const bool male = i < 2 ? i == 0 : random.bounded(2) == 0;
        // Indices 0, 5, 10 and so on, so 12 employees include 3 administrators.
        const bool administrator = i % 5 == 0;
        const City &city = *cities[random.bounded(quint32(cities.size()))];
        const QString name = unique(used, personName(random, male));
        Query(db, QStringLiteral("INSERT INTO Employees (E_NAME, E_SEX, E_PHONE, E_ADDR, E_AGE, E_EMAIL, "
                                 "E_PASSWORD, E_POPEDOM, E_INTRODUCTION, E_P_SCOPE) VALUES (:name, :sex, :phone, "
                                 ":addr, :age, :email, :pw, :role, :intro, :scope)"))
            .bind(QStringLiteral(":name"), name)
            .bind(QStringLiteral(":sex"), male ? QStringLiteral("男") : QStringLiteral("女"))
            .bind(QStringLiteral(":phone"), mobile(random))
            .bind(QStringLiteral(":addr"), address(random, city))
            .bind(QStringLiteral(":age"), QString::number(20 + random.bounded(40)))
            .bind(QStringLiteral(":email"), QStringLiteral("staff%1@example.cn").arg(summary.employees + 1, 3, 10,
                                                                                      QLatin1Char('0')))
            .bind(QStringLiteral(":pw"), emptyPassword)
            .bind(QStringLiteral(":role"), administrator ? QStringLiteral("管理员") : QStringLiteral("录入员"))
            .bind(QStringLiteral(":intro"), QString::fromUtf8(introductions[random.bounded(6)]))
            .bind(QStringLiteral(":scope"), administrator ? QString() : clerkScope())
            .exec();
        ++summary.employees;
    }
}

void addCustomers(Database &db, const Options &options, QRandomGenerator &random,
                  const std::vector<const City *> &cities, Summary &summary)
{
    static const char *const payModes[] = {"现结", "批结", "月结"};
    // Starts empty, so customer names are kept apart only within this run.
    QSet<QString> used;
    for (int i = 0; i < options.customers; ++i) {
        const City &city = *cities[random.bounded(quint32(cities.size()))];
        // The place column keeps the full city name, while the shop name uses the shortened one.
        QString place = QString::fromUtf8(city.name);
        place.chop(1); // 北京市 → 北京华联超市
        const QString name = unique(used, place + pick(random, shopWords()) + pick(random, shopKinds()));
        // The same principal is also stored as the in principal.
        const QString principal = personName(random, random.bounded(2) == 0);
        Query(db, QStringLiteral("INSERT INTO Customers (C_NAME, C_ADDR, C_POSITION, C_PRINCIPAL, C_HANDLESET, "
                                 "C_EMAIL, C_POSTALCODE, C_PHONE, C_PAYMODE, C_PREORDER, C_IN_PRINCIPAL, "
                                 "C_OUT_PRINCIPAL, C_TRADE_PRINCIPAL) VALUES (:name, :addr, :place, :principal, "
                                 ":mobile, :email, :postal, :phone, :pay, :preorder, :in, :out, :trade)"))
            .bind(QStringLiteral(":name"), name)
            .bind(QStringLiteral(":addr"), address(random, city))
            .bind(QStringLiteral(":place"), QString::fromUtf8(city.name))
            .bind(QStringLiteral(":principal"), principal)
            .bind(QStringLiteral(":mobile"), mobile(random))
            .bind(QStringLiteral(":email"), QStringLiteral("shop%1@example.cn").arg(summary.customers + 1, 4, 10,
                                                                                    QLatin1Char('0')))
            .bind(QStringLiteral(":postal"), QString::fromLatin1(city.postalPrefix) + digits(random, 3))
            .bind(QStringLiteral(":phone"), officePhone(random, city))
            .bind(QStringLiteral(":pay"), QString::fromUtf8(payModes[random.bounded(3)]))
            .bind(QStringLiteral(":preorder"), random.bounded(4) == 0 ? QStringLiteral("是") : QStringLiteral("否"))
            .bind(QStringLiteral(":in"), principal)
            .bind(QStringLiteral(":out"), personName(random, random.bounded(2) == 0))
            .bind(QStringLiteral(":trade"), personName(random, random.bounded(2) == 0))
            .exec();
        ++summary.customers;
    }
}

void addSuppliers(Database &db, const Options &options, QRandomGenerator &random,
                  const std::vector<const City *> &cities, Summary &summary)
{
    static const char *const remarks[] = {"每周二、周五送货", "款到发货", "月底对账", "可代储代运",
                                          "节假日备货需提前一周预订"};
    // Starts empty, so supplier names are kept apart only within this run.
    QSet<QString> used;
    for (int i = 0; i < options.suppliers; ++i) {
        const City &city = *cities[random.bounded(quint32(cities.size()))];
        QString place = QString::fromUtf8(city.name);
        place.chop(1);
        const QString name = unique(used, place + pick(random, supplierWords()) + pick(random, supplierKinds()));
        Query(db, QStringLiteral("INSERT INTO Manufactory (M_NAME, M_ADDR, M_POSITION, M_PHONE, M_HANDLESET, "
                                 "M_PRINCIPAL, M_REMARK) VALUES (:name, :addr, :place, :phone, :mobile, "
                                 ":principal, :remark)"))
            .bind(QStringLiteral(":name"), name)
            .bind(QStringLiteral(":addr"), address(random, city))
            .bind(QStringLiteral(":place"), QString::fromUtf8(city.name))
            .bind(QStringLiteral(":phone"), officePhone(random, city))
            .bind(QStringLiteral(":mobile"), mobile(random))
            .bind(QStringLiteral(":principal"), personName(random, random.bounded(2) == 0))
            .bind(QStringLiteral(":remark"), QString::fromUtf8(remarks[random.bounded(5)]))
            .exec();
        ++summary.suppliers;
    }
}

} // namespace

void fillPeople(Database &db, const Options &options, QRandomGenerator &random, Summary &summary)
{
    // Must come first, because all three adders draw a city from this list. It holds at least one
    // entry.
    const std::vector<const City *> cities = places(db, options.places, summary);
    // Staff, customers and suppliers draw from one generator in this order, so reordering the
    // calls changes every name after the first change.
    addEmployees(db, options, random, cities, summary);
    addCustomers(db, options, random, cities, summary);
    addSuppliers(db, options, random, cities, summary);
}

} // namespace SampleCompany
