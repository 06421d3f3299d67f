/*
 * Reads and writes the four-level product catalogue (sort, series, product, specification). Each
 * level is one table described by a LevelInfo: its key, its parent key and its editable fields
 * with their kinds. A Row holds its values in field order, and insert and update bind them by
 * position to :v0, :v1 and so on, converting each according to its FieldKind. update applies the
 * same ROW_VERSION check as the stored-row helpers. deletionNeedsQuestion checks for child rows,
 * or for live bill lines in the case of a specification, before a delete.
 */
#include "masterdata/Catalogue.h"

#include "data/Database.h"
#include "data/Query.h"
#include "data/StoredRow.h"

#include <limits>

namespace Catalogue {

namespace {

// The identifiers below are fixed names; only values travel as parameters.
QString valuePlaceholder(int field)
{
    // Placeholders follow a field's position in LevelInfo::fields, not its column name: field 2
    // becomes ":v2".
    return QStringLiteral(":v%1").arg(field);
}

QVariant defaultValue(FieldKind kind)
{
    // Text kinds default to empty text rather than a null string, pictures to an empty byte array,
    // integers to 0.
    switch (kind) {
    case FieldKind::Integer:
        return QVariant(qint64(0));
    case FieldKind::Picture:
        return QVariant(QByteArray());
    case FieldKind::Text:
    case FieldKind::LongText:
        break;
    }
    return QVariant(QStringLiteral(""));
}

QVariant readValue(const Query &q, const Field &field)
{
    switch (field.kind) {
    case FieldKind::Integer:
        return QVariant(q.integer(field.column));
    case FieldKind::Picture:
        return QVariant(q.bytes(field.column));
    case FieldKind::Text:
    case FieldKind::LongText:
        break;
    }
    return QVariant(q.text(field.column));
}

void bindValue(Query &q, int index, const Field &field, const QVariant &value)
{
    const QString placeholder = valuePlaceholder(index);
    switch (field.kind) {
    case FieldKind::Integer: {
        // When parseIndicate rejects the value, n keeps its 0, so "abc", "-5" or a value beyond
        // int range is stored as 0, while " 12 " is stored as 12.
        qint64 n = 0;
        parseIndicate(value, &n);
        q.bind(placeholder, n);
        return;
    }
    case FieldKind::Picture: {
        const QByteArray bytes = value.toByteArray();
        // An empty picture is written as NULL, which is why pictures() can skip specifications
        // without one by testing IS NOT NULL.
        if (bytes.isEmpty())
            q.bindNull(placeholder);
        else
            q.bind(placeholder, bytes);
        return;
    }
    case FieldKind::Text:
    case FieldKind::LongText:
        break;
    }
    q.bind(placeholder, value.toString());
}

// The level whose rows name this level's rows as their parent.
const LevelInfo *childInfo(Level level)
{
    // Spec is the deepest level; any other level finds its child at the next index, which relies
    // on the level order Sort, Series, Product, Spec.
    if (level == Level::Spec)
        return nullptr;
    return &info(levelAt(index(level) + 1));
}

} // namespace

const LevelInfo &info(Level level)
{
    using K = FieldKind;
    // Indexed by index(level) in the order Sort, Series, Product, Spec; the top level has an empty
    // parent key and therefore no parent column.
    static const LevelInfo levels[LevelCount] = {
        {QStringLiteral("ProductSort"), QStringLiteral("PST_ID"), QString(),
         {{QStringLiteral("PST_NAME"), QStringLiteral("产品类名"), K::Text, 150}}},
        {QStringLiteral("ProductSeries"), QStringLiteral("PSE_ID"), QStringLiteral("PST_ID"),
         {{QStringLiteral("PSE_NAME"), QStringLiteral("产品系列"), K::Text, 150}}},
        {QStringLiteral("Products"), QStringLiteral("P_ID"), QStringLiteral("PSE_ID"),
         {{QStringLiteral("P_NAME"), QStringLiteral("产品名称"), K::Text, 150}}},
        {QStringLiteral("ProductSpec"), QStringLiteral("PSC_ID"), QStringLiteral("P_ID"),
         {{QStringLiteral("PSC_SPEC"), QStringLiteral("产品规格"), K::Text, 50},
          {QStringLiteral("PSC_MADE"), QStringLiteral("厂家"), K::Text, 150},
          {QStringLiteral("PSC_PHOTO"), QStringLiteral("图片"), K::Picture, 0},
          {QStringLiteral("PSC_REMARK"), QStringLiteral("产品说明"), K::LongText, 0},
          {QStringLiteral("PSC_INDICATE"), QStringLiteral("预警数量"), K::Integer, 0}}},
    };
    return levels[index(level)];
}

Row blankRow(Level level, qint64 parentId)
{
    Row row;
    // Sort rows have no parent, so any parentId that is passed in is dropped.
    row.parentId = level == Level::Sort ? 0 : parentId;
    for (const Field &field : info(level).fields)
        row.values.append(defaultValue(field.kind));
    return row;
}

QList<Row> rows(Database &db, Level level, bool withPictures)
{
    const LevelInfo &li = info(level);
    QStringList columns{li.key, rowVersionColumn()};
    if (!li.parentKey.isEmpty())
        columns << li.parentKey;
    for (const Field &field : li.fields) {
        // Picture columns are read only on request; a Row read without them then holds an empty
        // picture whatever is stored.
        if (field.kind != FieldKind::Picture || withPictures)
            columns << field.column;
    }
    // Ordering by the parent key first keeps the children of one parent together, in key order.
    QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY ").arg(columns.join(QLatin1Char(',')), li.table);
    if (!li.parentKey.isEmpty())
        sql += li.parentKey + QLatin1Char(',');
    sql += li.key;

    Query q(db, sql);
    q.exec();
    QList<Row> result;
    while (q.next()) {
        Row row;
        row.id = q.integer(li.key);
        row.version = q.integer(rowVersionColumn());
        if (!li.parentKey.isEmpty())
            row.parentId = q.integer(li.parentKey);
        // Values are appended in field order, so values[i] belongs to fields[i], the index that
        // bindValue uses.
        for (const Field &field : li.fields) {
            if (field.kind == FieldKind::Picture && !withPictures)
                row.values.append(defaultValue(field.kind));
            else
                row.values.append(readValue(q, field));
        }
        result.append(row);
    }
    return result;
}

QHash<qint64, QByteArray> pictures(Database &db, qint64 productId)
{
    // Fetches the stored pictures of one product's specifications, keyed by PSC_ID; a
    // specification missing from the hash has no picture.
    Query q(db, QStringLiteral("SELECT PSC_ID, PSC_PHOTO FROM ProductSpec "
                               "WHERE P_ID=:product AND PSC_PHOTO IS NOT NULL"));
    q.bind(QStringLiteral(":product"), productId).exec();
    QHash<qint64, QByteArray> result;
    while (q.next())
        result.insert(q.integer(QStringLiteral("PSC_ID")), q.bytes(QStringLiteral("PSC_PHOTO")));
    return result;
}

qint64 insert(Database &db, Level level, const Row &row)
{
    const LevelInfo &li = info(level);
    QStringList columns, placeholders;
    if (!li.parentKey.isEmpty()) {
        columns << li.parentKey;
        placeholders << QStringLiteral(":parent");
    }
    for (int i = 0; i < li.fields.size(); ++i) {
        columns << li.fields[i].column;
        placeholders << valuePlaceholder(i);
    }
    Query q(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(li.table, columns.join(QLatin1Char(',')), placeholders.join(QLatin1Char(','))));
    if (!li.parentKey.isEmpty())
        q.bind(QStringLiteral(":parent"), row.parentId);
    for (int i = 0; i < li.fields.size(); ++i)
        bindValue(q, i, li.fields[i], row.values.value(i, defaultValue(li.fields[i].kind)));
    return q.execInsert(li.key);
}

qint64 update(Database &db, Level level, const Row &row)
{
    const LevelInfo &li = info(level);
    QStringList assignments;
    for (int i = 0; i < li.fields.size(); ++i)
        assignments << li.fields[i].column + QLatin1Char('=') + valuePlaceholder(i);
    // The parent column is not in the SET, so update never moves a row under another parent.
    assignments << QStringLiteral("%1=%1+1").arg(rowVersionColumn());
    Query q(db, QStringLiteral("UPDATE %1 SET %2 WHERE %3=:id AND %4=:version")
                    .arg(li.table, assignments.join(QLatin1Char(',')), li.key, rowVersionColumn()));
    for (int i = 0; i < li.fields.size(); ++i)
        bindValue(q, i, li.fields[i], row.values.value(i, defaultValue(li.fields[i].kind)));
    q.bind(QStringLiteral(":id"), row.id).bind(QStringLiteral(":version"), row.version).exec();
    // No row matched: it was changed or deleted after it was loaded, and nothing was written.
    if (q.rowsAffected() != 1)
        throw StaleRowError();
    return row.version + 1;
}

void remove(Database &db, Level level, qint64 id)
{
    const LevelInfo &li = info(level);
    // Removes the row outright without looking at children or bill lines; deletionNeedsQuestion is
    // the check for those.
    Query(db, QStringLiteral("DELETE FROM %1 WHERE %2=:id").arg(li.table, li.key))
        .bind(QStringLiteral(":id"), id)
        .exec();
}

bool hasChildren(Database &db, Level level, qint64 id)
{
    const LevelInfo *child = childInfo(level);
    if (!child)
        return false;
    // LIMIT 1: only whether a child exists matters, not how many.
    Query q(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3=:id LIMIT 1")
                    .arg(child->key, child->table, child->parentKey));
    q.bind(QStringLiteral(":id"), id).exec();
    return q.next();
}

bool usedByBillLines(Database &db, qint64 specId)
{
    // Only live lines (AL_EXIST=0) count, so a specification whose lines are all marked deleted
    // can go without a question.
    Query q(db, QStringLiteral("SELECT AL_ID FROM AccoutList WHERE PSC_ID=:spec AND AL_EXIST=0 LIMIT 1"));
    q.bind(QStringLiteral(":spec"), specId).exec();
    return q.next();
}

bool deletionNeedsQuestion(Database &db, Level level, qint64 id)
{
    // An id of 0 is answered false without a query.
    if (id == 0)
        return false;
    // Specifications have no child level; what ties them down is bill lines.
    if (level == Level::Spec)
        return usedByBillLines(db, id);
    return hasChildren(db, level, id);
}

bool parseIndicate(const QVariant &value, qint64 *result)
{
    bool ok = false;
    qint64 n = 0;
    // Integer variants convert directly; anything else goes through trimmed text, so "1.5" fails
    // while " 7 " gives 7.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        n = value.toLongLong(&ok);
        break;
    default:
        n = value.toString().trimmed().toLongLong(&ok);
        break;
    }
    // Accepts 0 up to the int maximum; 3000000000 fails. On failure *result is left untouched.
    if (!ok || n < 0 || n > std::numeric_limits<int>::max())
        return false;
    *result = n;
    return true;
}

QString ProductChoice::text() const
{
    // Joins the four names with backslashes, from sort down to spec, e.g. "A\B\C\D".
    return sort + QLatin1Char('\\') + series + QLatin1Char('\\') + product + QLatin1Char('\\') + spec;
}

QList<ProductChoice> productChoices(Database &db)
{
    // The inner joins leave out any specification whose chain up to a sort is broken, and the
    // WHERE clause leaves out those with empty or NULL spec text; NULL names read as empty.
    Query q(db, QStringLiteral(
                    "SELECT PSC.PSC_ID, COALESCE(PST.PST_NAME,'') AS PST_NAME, "
                    "COALESCE(PSE.PSE_NAME,'') AS PSE_NAME, COALESCE(P.P_NAME,'') AS P_NAME, PSC.PSC_SPEC "
                    "FROM ProductSort PST "
                    "JOIN ProductSeries PSE ON PSE.PST_ID=PST.PST_ID "
                    "JOIN Products P ON P.PSE_ID=PSE.PSE_ID "
                    "JOIN ProductSpec PSC ON PSC.P_ID=P.P_ID "
                    "WHERE COALESCE(PSC.PSC_SPEC,'')<>'' "
                    "ORDER BY PST.PST_ID, PSE.PSE_ID, P.P_ID, PSC.PSC_ID"));
    q.exec();
    QList<ProductChoice> result;
    while (q.next()) {
        ProductChoice c;
        c.specId = q.integer(QStringLiteral("PSC_ID"));
        c.sort = q.text(QStringLiteral("PST_NAME"));
        c.series = q.text(QStringLiteral("PSE_NAME"));
        c.product = q.text(QStringLiteral("P_NAME"));
        c.spec = q.text(QStringLiteral("PSC_SPEC"));
        result.append(c);
    }
    return result;
}

} // namespace Catalogue
