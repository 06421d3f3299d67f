/*
 * Finds chooser items by specification id or by typed text, scanning the list in its own order.
 */
#include "books/ProductChooser.h"

namespace Books {

int choiceOfSpec(const QList<Catalogue::ProductChoice> &choices, qint64 specId)
{
    for (int i = 0; i < choices.size(); ++i)
        if (choices[i].specId == specId)
            return i;
    // -1 when no item carries the id; with duplicates the first one wins.
    return -1;
}

QList<int> choicesContaining(const QList<Catalogue::ProductChoice> &choices, const QString &typed)
{
    // Trimmed, so a text of blanks alone gives every item.
    const QString wanted = typed.trimmed();
    QList<int> found;
    for (int i = 0; i < choices.size(); ++i)
        if (wanted.isEmpty() || choices[i].text().contains(wanted, Qt::CaseInsensitive))
            found << i;
    return found;
}

} // namespace Books
