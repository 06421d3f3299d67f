/*
 * Fills the whole sample company and builds its catalogue. fill opens one transaction, records the
 * highest existing keys, and runs the people, catalogue, trade and money parts in that order. Each
 * part is seeded from the options seed XORed with that part's own constant. fillCatalogue works
 * out how many sorts, series and products to make from the requested number of specifications. It
 * inserts the sorts, then series taken in rounds across the sorts, then products cycling over the
 * series until the specifications are used up. For a given seed and options, every random draw
 * comes in the same order.
 */
#include "masterdata/SampleCompany.h"

#include "data/Transaction.h"
#include "masterdata/Catalogue.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace SampleCompany {

namespace {

// Each part draws from its own generator, so that adding a part later leaves
// the other parts of a seed's company as they were.
constexpr quint32 PeoplePart = 0x50454f00;
constexpr quint32 CataloguePart = 0x43415400;
constexpr quint32 TradePart = 0x54524400;
constexpr quint32 MoneyPart = 0x4d4f4e00;

// A series name and the item words that end its product names.
struct SeriesPlan
{
    const char *name;
    std::vector<const char *> items;
};

// One sort's plan: its series, the suffix of its maker names, the pack texts used as specification
// names, and the remarks drawn for its specifications.
struct SortPlan
{
    const char *name;
    const char *makerSuffix;
    std::vector<SeriesPlan> series;
    std::vector<const char *> packs;
    std::vector<const char *> notes;
    bool perishable = true; // notes start with a shelf life
};

// fillCatalogue uses only the first sortsWanted entries, so this order decides which sorts a small
// catalogue gets.
const std::vector<SortPlan> &sortPlans()
{
    static const std::vector<SortPlan> plans = {
        {"饮料", "饮品有限公司",
         {{"碳酸饮料", {"可乐", "柠檬汽水", "橙味汽水", "苏打水"}},
          {"果汁饮料", {"橙汁", "苹果汁", "葡萄汁", "芒果汁", "水蜜桃汁"}},
          {"茶饮料", {"绿茶", "冰红茶", "乌龙茶", "茉莉花茶"}},
          {"饮用水", {"纯净水", "矿泉水", "天然水"}},
          {"功能饮料", {"运动饮料", "维生素饮料", "能量饮料"}}},
         {"330ml×24", "500ml×12", "500ml×24", "600ml×15", "1.25L×12", "1.5L×6", "2L×6", "250ml×24"},
         {"常温保存，避免阳光直射", "开启后请冷藏并尽快饮用", "冷藏后饮用口感更佳"}},
        {"食品", "食品有限公司",
         {{"饼干", {"苏打饼干", "夹心饼干", "曲奇饼干", "威化饼干"}},
          {"方便面", {"红烧牛肉面", "酸菜牛肉面", "香辣排骨面", "鲜虾鱼板面"}},
          {"糖果", {"奶糖", "水果糖", "巧克力", "薄荷糖"}},
          {"膨化食品", {"薯片", "虾条", "玉米脆"}},
          {"糕点", {"蛋黄派", "沙琪玛", "绿豆糕"}}},
         {"85g×24", "100g×24", "150g×20", "200g×20", "500g×10", "1kg×6", "5包×6"},
         {"置于阴凉干燥处", "开袋后请尽快食用", "本品含麸质"}},
        {"日化", "日化有限公司",
         {{"洗发护发", {"洗发水", "护发素", "去屑洗发露"}},
          {"沐浴清洁", {"沐浴露", "香皂", "洗手液"}},
          {"口腔护理", {"牙膏", "牙刷", "漱口水"}},
          {"衣物清洁", {"洗衣粉", "洗衣液", "柔顺剂", "洗衣皂"}},
          {"家居清洁", {"洗洁精", "消毒液", "玻璃清洁剂"}}},
         {"120g×48", "200ml×24", "400ml×12", "750ml×12", "500g×20", "1kg×12", "2kg×6"},
         {"请置于儿童接触不到的地方", "避免接触眼睛", "避免高温存放"},
         false},
        {"粮油", "粮油有限公司",
         {{"大米", {"东北大米", "香米", "糯米"}},
          {"面粉", {"高筋面粉", "通用面粉", "饺子粉"}},
          {"食用油", {"花生油", "大豆油", "菜籽油", "调和油", "玉米油"}},
          {"杂粮", {"小米", "绿豆", "红豆", "燕麦"}}},
         {"500g×20", "2.5kg×6", "5kg×4", "10kg×2", "1L×12", "1.8L×6", "5L×4"},
         {"置于阴凉干燥处，注意防潮", "开封后请密封保存", "新粮上市"}},
        {"调味品", "调味品有限公司",
         {{"酱油", {"生抽", "老抽", "蒸鱼豉油"}},
          {"食醋", {"陈醋", "米醋", "香醋"}},
          {"调味酱", {"黄豆酱", "辣椒酱", "芝麻酱", "番茄酱"}},
          {"盐糖", {"食用盐", "白砂糖", "冰糖"}}},
         {"300ml×24", "500ml×12", "1.9L×6", "250g×24", "400g×20", "1kg×10"},
         {"开启后请冷藏", "酿造工艺", "置于阴凉干燥处"}},
        {"乳制品", "乳业有限公司",
         {{"液态奶", {"纯牛奶", "低脂牛奶", "高钙奶"}},
          {"酸奶", {"原味酸奶", "草莓酸奶", "益生菌酸奶"}},
          {"奶粉", {"全脂奶粉", "中老年奶粉", "儿童奶粉"}}},
         {"200g×24", "250ml×16", "250ml×24", "1L×12", "400g×12", "900g×6"},
         {"2-6℃冷藏保存", "常温保存，开启后请冷藏", "开罐后请于四周内用完"}},
        {"酒类", "酒业有限公司",
         {{"白酒", {"浓香型白酒", "清香型白酒", "酱香型白酒"}},
          {"啤酒", {"纯生啤酒", "清爽啤酒", "黑啤"}},
          {"葡萄酒", {"干红葡萄酒", "干白葡萄酒"}}},
         {"125ml×24", "330ml×24", "500ml×6", "500ml×12", "750ml×6", "1L×6"},
         {"过量饮酒有害健康", "未成年人请勿饮酒", "避光保存"}},
        {"文具", "文具有限公司",
         {{"书写工具", {"中性笔", "圆珠笔", "铅笔", "记号笔"}},
          {"本册", {"笔记本", "作业本", "便利贴"}},
          {"办公用品", {"订书机", "回形针", "文件夹", "固体胶"}}},
         {"1个×40", "12支×10", "1盒×20", "10包×10", "50本×4", "A4×10"},
         {"办公学习两用", "防潮保存", "大包装更实惠"},
         false},
        {"纸品", "纸业有限公司",
         {{"生活用纸", {"卷纸", "抽纸", "手帕纸", "厨房纸"}},
          {"湿巾", {"婴儿湿巾", "清洁湿巾"}}},
         {"2卷×12", "10卷×6", "3包×12", "10包×24", "80片×12"},
         {"原生木浆", "置于干燥处", "柔韧不易破"},
         false},
        {"小家电", "电器有限公司",
         {{"厨房电器", {"电饭煲", "电水壶", "豆浆机"}},
          {"生活电器", {"电吹风", "电风扇", "加湿器"}}},
         {"1台×1", "1台×2", "1台×4"},
         {"整机保修一年", "使用前请阅读说明书", "220V电源"},
         false},
    };
    return plans;
}

// Drawn both for product names and for maker names.
const QStringList &brands()
{
    static const QStringList list = {
        QStringLiteral("金禾"), QStringLiteral("恒源"), QStringLiteral("绿野"), QStringLiteral("嘉禾"),
        QStringLiteral("百味"), QStringLiteral("清泉"), QStringLiteral("福润"), QStringLiteral("天一"),
        QStringLiteral("佳家"), QStringLiteral("华丰"), QStringLiteral("康乐"), QStringLiteral("美佳"),
        QStringLiteral("顺昌"), QStringLiteral("宏兴"), QStringLiteral("鑫达"), QStringLiteral("永盛")};
    return list;
}

const QStringList &variants()
{
    static const QStringList list = {QString(),           QStringLiteral("经典"), QStringLiteral("精选"),
                                     QStringLiteral("优选"), QStringLiteral("家庭装"), QStringLiteral("升级版")};
    return list;
}

const QStringList &cities()
{
    static const QStringList list = {QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("天津"),
                                     QStringLiteral("广州"), QStringLiteral("杭州"), QStringLiteral("青岛"),
                                     QStringLiteral("成都"), QStringLiteral("武汉"), QStringLiteral("郑州"),
                                     QStringLiteral("济南")};
    return list;
}

// Drawn uniformly, so 0 comes up three times in ten.
const std::vector<qint64> &warningLevels()
{
    // 0 (no warning) comes up most.
    static const std::vector<qint64> levels = {0, 0, 0, 5, 10, 10, 20, 30, 50, 100};
    return levels;
}

// Draws a uniform index into the list, so the list must not be empty.
template <typename List>
const auto &pick(QRandomGenerator &random, const List &list)
{
    return list[qsizetype(random.bounded(quint32(list.size())))];
}

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

struct PlannedSeries
{
    const SortPlan *sort;
    const SeriesPlan *series;
    qint64 id;
    QSet<QString> productNames;
};

// Makes up to 30 random brand, variant and item combinations, looking for one that this series has
// not used yet.
QString productName(QRandomGenerator &random, PlannedSeries &series)
{
    QString name;
    for (int attempt = 0; attempt < 30; ++attempt) {
        name = pick(random, brands()) + pick(random, variants()) + u(pick(random, series.series->items));
        if (!series.productNames.contains(name))
            break;
    }
    // A large company runs out of combinations: number the repeats.
    for (int n = 2; series.productNames.contains(name); ++n) {
        const QString numbered = name + QStringLiteral("（%1号）").arg(n);
        if (!series.productNames.contains(numbered))
            name = numbered;
    }
    // Recorded so that later products of the same series avoid it. Different series keep separate
    // sets, so the same name can appear under two series.
    series.productNames.insert(name);
    return name;
}

} // namespace

Summary fill(Database &db, const Options &options, const Progress &progress)
{
    Summary summary;
    // All four parts run inside this one transaction, which is committed only after the last part
    // returns.
    Transaction transaction(db);
    // Taken before any insert, so the trade and money parts can recognise rows made here by keys
    // above these.
    const HighestKeys before = highestKeys(db);
    // Each part's generator depends only on the seed and its constant, so what one part draws does
    // not shift the draws of another.
    QRandomGenerator peopleRandom(options.seed ^ PeoplePart);
    fillPeople(db, options, peopleRandom, summary);
    QRandomGenerator catalogueRandom(options.seed ^ CataloguePart);
    fillCatalogue(db, options, catalogueRandom, summary);
    // The trade and money parts get a seed and build their own generators.
    fillTrade(db, options, before, options.seed ^ TradePart, summary, progress);
    fillMoney(db, options, before, options.seed ^ MoneyPart, summary);
    transaction.commit();
    return summary;
}

void fillCatalogue(Database &db, const Options &options, QRandomGenerator &random, Summary &summary)
{
    using Catalogue::Level;
    // Without specifications, no sorts, series or products are made either.
    if (options.specs <= 0)
        return;
    const auto &plans = sortPlans();

    // About four specifications to a product and six products to a series.
    const int productsWanted = std::max(1, (options.specs + 3) / 4);
    const int seriesWanted = std::max(1, (productsWanted + 5) / 6);
    // Held between 1 and the number of sort plans.
    const int sortsWanted = std::clamp((seriesWanted + 2) / 3, 1, int(plans.size()));

    std::vector<qint64> sortIds;
    for (int s = 0; s < sortsWanted; ++s) {
        Catalogue::Row row = Catalogue::blankRow(Level::Sort, 0);
        row.values[Catalogue::NameField] = u(plans[s].name);
        sortIds.push_back(Catalogue::insert(db, Level::Sort, row));
        ++summary.sorts;
    }

    // Series taken in turn from each sort, until enough or all are used.
    std::vector<PlannedSeries> series;
    // Round r takes the r-th series of every sort that has one. Example: 3 sorts and 9 series
    // wanted gives three per round. A round that adds nothing means every series is used, and the
    // loop stops short of seriesWanted.
    for (size_t round = 0; int(series.size()) < seriesWanted; ++round) {
        bool added = false;
        for (int s = 0; s < sortsWanted && int(series.size()) < seriesWanted; ++s) {
            if (round >= plans[s].series.size())
                continue;
            Catalogue::Row row = Catalogue::blankRow(Level::Series, sortIds[s]);
            row.values[Catalogue::NameField] = u(plans[s].series[round].name);
            series.push_back({&plans[s], &plans[s].series[round], Catalogue::insert(db, Level::Series, row), {}});
            ++summary.series;
            added = true;
        }
        if (!added)
            break;
    }

    int specsLeft = options.specs;
    // Cycles over the series until the specifications run out. The list is never empty here,
    // because at least one sort is made and the first round adds its first series. The number of
    // products made can differ from productsWanted.
    for (size_t next = 0; specsLeft > 0; next = (next + 1) % series.size()) {
        PlannedSeries &ser = series[next];
        const SortPlan &sort = *ser.sort;

        Catalogue::Row product = Catalogue::blankRow(Level::Product, ser.id);
        product.values[Catalogue::NameField] = productName(random, ser);
        const qint64 productId = Catalogue::insert(db, Level::Product, product);
        ++summary.products;

        // One maker per product, shared by all its specifications.
        const QString maker = pick(random, cities()) + pick(random, brands()) + u(sort.makerSuffix);
        const int packsAvailable = int(sort.packs.size());
        // Between 2 and 6 specifications, further limited by the specs left and the packs
        // available. Example: 3 specs left, 8 packs and a draw of 4 give min(3, 8, 6) = 3.
        const int count = std::min({specsLeft, packsAvailable, 2 + int(random.bounded(5))});
        // Distinct packs, in the order of the sort's list.
        std::vector<int> packs(packsAvailable);
        // A partial Fisher–Yates shuffle makes the first count entries distinct random pack
        // indices. They are then sorted back into list order.
        for (int i = 0; i < packsAvailable; ++i)
            packs[i] = i;
        for (int i = 0; i < count; ++i)
            std::swap(packs[i], packs[i + int(random.bounded(quint32(packsAvailable - i)))]);
        std::sort(packs.begin(), packs.begin() + count);

        for (int i = 0; i < count; ++i) {
            Catalogue::Row spec = Catalogue::blankRow(Level::Spec, productId);
            spec.values[Catalogue::SpecName] = u(sort.packs[packs[i]]);
            spec.values[Catalogue::SpecMaker] = maker;
            QString remark = u(pick(random, sort.notes));
            // Shelf lives are 6, 12, 18 or 24 months.
            if (sort.perishable)
                remark = QStringLiteral("保质期%1个月，").arg(6 * (1 + random.bounded(4))) + remark;
            spec.values[Catalogue::SpecRemark] = remark;
            spec.values[Catalogue::SpecIndicate] = pick(random, warningLevels());
            Catalogue::insert(db, Level::Spec, spec);
            ++summary.specs;
        }
        specsLeft -= count;
    }
}

} // namespace SampleCompany
