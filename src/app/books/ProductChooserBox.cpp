/*
 * Backs the product chooser with a list model that shows a subset of the full choice list, each
 * shown row being a position in that list. Typing narrows the subset through choicesContaining and
 * pops up the completer on the rows already narrowed. The chosen row leads back to a specification
 * key through the model's UserRole, so text alone never identifies a choice. selectSpec and
 * setChoices both narrow to the empty text first, so row numbers match places in the full list.
 */
#include "books/ProductChooserBox.h"

#include "books/ProductChooser.h"

#include <QAbstractListModel>
#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QStyle>

// The items shown: positions into the chooser's full list.
class ProductChoiceModel : public QAbstractListModel
{
public:
    // The model holds a reference to the box's own list, so every change to that list must be
    // followed by show() before data() reads through the old positions; setChoices does this
    // through narrow.
    ProductChoiceModel(const QList<Catalogue::ProductChoice> &choices, QIcon icon, QObject *parent)
        : QAbstractListModel(parent), m_choices(choices), m_icon(std::move(icon))
    {
    }

    void show(QList<int> shown)
    {
        beginResetModel();
        m_shown = std::move(shown);
        endResetModel();
    }

    // A flat list: only the invisible root has rows.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_shown.size()); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_shown.size())
            return {};
        // The shown row leads to a position in the full list; UserRole hands back the
        // specification key that chosenSpecId reads.
        const Catalogue::ProductChoice &choice = m_choices.at(m_shown.at(index.row()));
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: return choice.text();
        case Qt::DecorationRole: return m_icon;
        case Qt::UserRole: return choice.specId;
        default: return {};
        }
    }

private:
    const QList<Catalogue::ProductChoice> &m_choices;
    QIcon m_icon;
    QList<int> m_shown;
};

ProductChooserBox::ProductChooserBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(20);
    setPlaceholderText(QStringLiteral("输入名称中的文字可缩小列表"));
    m_model = new ProductChoiceModel(m_choices, style()->standardIcon(QStyle::SP_FileIcon), this);
    setModel(m_model);

    // The typed text picks the rows; the popup shows them all as they are.
    auto *completer = new QCompleter(m_model, this);
    // The model is already narrowed by contains-matching, so the completer must show every row it
    // holds rather than filter them again by prefix.
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setMaxVisibleItems(20);
    setCompleter(completer);

    // textEdited fires only for the user's typing, not for the setEditText inside narrow, so
    // narrowing cannot set itself off again.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        narrow(text);
        if (!text.isEmpty() && isVisible())
            this->completer()->complete();
    });
}

void ProductChooserBox::setChoices(const QList<Catalogue::ProductChoice> &choices)
{
    m_choices = choices;
    narrow(QString());
}

void ProductChooserBox::narrow(const QString &typed)
{
    // setEditText moves the cursor to the end; the position is saved so typing in the middle of
    // the text goes on where it was.
    const int cursor = lineEdit()->cursorPosition();
    m_model->show(Books::choicesContaining(m_choices, typed));
    // A reset chooses the first row and replaces the text: the user's stays.
    setCurrentIndex(-1);
    setEditText(typed);
    lineEdit()->setCursorPosition(cursor);
}

QStringList ProductChooserBox::shownTexts() const
{
    QStringList texts;
    for (int row = 0; row < m_model->rowCount(); ++row)
        texts << m_model->index(row).data().toString();
    return texts;
}

qint64 ProductChooserBox::chosenSpecId() const
{
    const int index = currentIndex();
    // Text edited after an item was chosen no longer matches that item's text, so it counts as no
    // choice and gives 0.
    if (index < 0 || currentText() != itemText(index))
        return 0;
    return itemData(index).toLongLong();
}

void ProductChooserBox::selectSpec(qint64 specId)
{
    const int index = Books::choiceOfSpec(m_choices, specId);
    narrow(QString());
    // The full list again, so the row of a choice is its place in the catalogue.
    setCurrentIndex(index);
    // A specification no longer in the catalogue gives -1: nothing is chosen and the text left by
    // narrow is cleared.
    if (index < 0)
        setEditText(QString());
}
