#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class Database;

// The four-level product catalogue: sorts, the series of a sort, the products
// of a series and the specifications of a product. A bill line points at a
// specification. No constraint ties the levels together: a row names its
// parent by key, and deleting a parent leaves its children behind unseen.
namespace Catalogue {

enum class Level { Sort = 0, Series = 1, Product = 2, Spec = 3 };
constexpr int LevelCount = 4;

inline int index(Level level) { return int(level); }
inline Level levelAt(int index) { return Level(index); }

enum class FieldKind {
    Text,     // bounded text: the database refuses a longer one
    LongText, // unbounded text
    Integer,  // a whole number, 0 or more
    Picture,  // the bytes of a picture file; empty: none
};

struct Field
{
    QString column;
    QString caption;
    FieldKind kind;
    int size = 0; // characters, for Text
};

struct LevelInfo
{
    QString table;
    QString key;
    QString parentKey; // empty for sorts
    QList<Field> fields;
};

const LevelInfo &info(Level level);

// Field positions of a specification, in the order its card shows them.
enum SpecField { SpecName = 0, SpecMaker = 1, SpecPhoto = 2, SpecRemark = 3, SpecIndicate = 4 };
// The one field of sorts, series and products.
constexpr int NameField = 0;

// One catalogue row. values follow info(level).fields: a QString for texts,
// a qint64 for the warning level, a QByteArray for the picture. NULL reads as
// the empty text, 0 or no picture.
struct Row
{
    qint64 id = 0;       // 0: not stored yet
    qint64 parentId = 0; // 0 for sorts, and for a row whose parent was never set
    qint64 version = 0;  // ROW_VERSION as read: an update saves only that version
    QVariantList values;
};

// An empty row of a level (warning level 0).
Row blankRow(Level level, qint64 parentId);

// Every row of a level, by parent and then key. Pictures are left out (an
// empty value) unless asked for: a specification's picture is read with
// pictures() when its product is shown.
QList<Row> rows(Database &db, Level level, bool withPictures = false);
// The pictures of a product's specifications, by PSC_ID; specifications
// without a picture are left out.
QHash<qint64, QByteArray> pictures(Database &db, qint64 productId);

// Writes one row; throws DbError with the driver's message (a text longer
// than its column, say) and then stores nothing. insert returns the new key.
// update writes only the version it was read with (StaleRowError when
// another client changed or deleted the row since) and returns the next one.
qint64 insert(Database &db, Level level, const Row &row);
qint64 update(Database &db, Level level, const Row &row);
// Deletes the row itself; its children stay where they are.
void remove(Database &db, Level level, qint64 id);

// Whether some row of the level below names this row as its parent.
bool hasChildren(Database &db, Level level, qint64 id);
// Whether a live bill line refers to the specification.
bool usedByBillLines(Database &db, qint64 specId);
// Deleting a row with children, or a specification bill lines use, would
// leave rows or lines without their names: such a deletion is asked first.
bool deletionNeedsQuestion(Database &db, Level level, qint64 id);

// A whole number 0 or more for the warning level; false for anything else
// ("1.5", "-3", "abc", the empty text).
bool parseIndicate(const QVariant &value, qint64 *result);

// One offer of the bill line dialog's product chooser: a specification with
// the names of its sort, series and product.
struct ProductChoice
{
    qint64 specId = 0;
    QString sort;
    QString series;
    QString product;
    QString spec;

    // sort\series\product\specification
    QString text() const;
};

// Every specification with a non-empty PSC_SPEC whose product, series and
// sort all exist, lowest keys first (sort, then series, product and
// specification), so that the list keeps its order between calls.
QList<ProductChoice> productChoices(Database &db);

} // namespace Catalogue
