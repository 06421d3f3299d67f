/*
 * Fills and reads combos whose rows line up, index by index, with a list of named keys, and builds
 * the button row at the foot of the money dialogs. A combo holds only the names, so the caller
 * must keep the list it filled the combo with. It must pass that same list to chosenKey.
 */
#include "money/MoneyControls.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

void fillNamedChoices(QComboBox *combo, const QList<Books::NamedKey> &choices, bool selectFirst)
{
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (const Books::NamedKey &choice : choices)
        combo->addItem(choice.name);
    // An empty list, or selectFirst false, leaves no row chosen, so chosenKey then returns 0 until
    // the user picks one.
    combo->setCurrentIndex(selectFirst && !choices.isEmpty() ? 0 : -1);
}

qint64 chosenKey(const QComboBox *combo, const QList<Books::NamedKey> &choices)
{
    const int row = combo->currentIndex();
    return row >= 0 && row < choices.size() ? choices[row].id : 0;
}

void selectName(QComboBox *combo, const QString &name)
{
    // The search runs from the end, so when several entries have equal names the last one wins.
    for (int row = combo->count() - 1; row >= 0; --row) {
        if (combo->itemText(row) == name) {
            combo->setCurrentIndex(row);
            return;
        }
    }
}

DialogFoot makeDialogFoot(const QString &saveCaption, const QString &firstMode, const QString &secondMode)
{
    DialogFoot foot{};
    foot.layout = new QHBoxLayout;
    if (!firstMode.isEmpty()) {
        foot.firstMode = new QRadioButton(firstMode);
        foot.secondMode = new QRadioButton(secondMode);
        foot.firstMode->setChecked(true);
        foot.layout->addWidget(foot.firstMode);
        foot.layout->addWidget(foot.secondMode);
    }
    foot.layout->addStretch();
    foot.save = new QPushButton(saveCaption);
    foot.save->setDefault(true);
    foot.remove = new QPushButton(QStringLiteral("删除"));
    // Only save is the default button, so Enter in the dialog triggers save; remove and close do
    // not take Enter when focused.
    foot.remove->setAutoDefault(false);
    foot.close = new QPushButton(QStringLiteral("关闭"));
    foot.close->setAutoDefault(false);
    foot.layout->addWidget(foot.save);
    foot.layout->addWidget(foot.remove);
    foot.layout->addWidget(foot.close);
    return foot;
}
