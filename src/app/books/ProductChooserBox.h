#pragma once

#include "masterdata/Catalogue.h"

#include <QComboBox>
#include <QList>

class ProductChoiceModel;

// The bill line dialog's product chooser: every specification of the
// catalogue as sort\series\product\specification, in the catalogue's order.
// It holds thousands of them, so typing into it narrows the list to the
// items containing the typed text; the narrowed list drops down as the user
// types. A choice is a specification, known by its key, never by its text.
class ProductChooserBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ProductChooserBox(QWidget *parent = nullptr);

    // The full list; nothing chosen afterwards.
    void setChoices(const QList<Catalogue::ProductChoice> &choices);
    const QList<Catalogue::ProductChoice> &choices() const { return m_choices; }

    // The specification of the item chosen, 0 when none is: a text typed
    // without choosing an item chooses nothing.
    qint64 chosenSpecId() const;
    // Chooses the item of that specification out of the full list; when the
    // catalogue no longer offers it, no item is chosen and the box is empty.
    void selectSpec(qint64 specId);

    // Shows the items containing the text (all for the empty text), keeps the
    // text typed and chooses nothing.
    void narrow(const QString &typed);
    // The items offered now, top to bottom.
    QStringList shownTexts() const;

private:
    QList<Catalogue::ProductChoice> m_choices;
    ProductChoiceModel *m_model;
};
