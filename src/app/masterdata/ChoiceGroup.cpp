/*
 * Builds a titled row of radio buttons held in a QButtonGroup that the box owns. The group keeps
 * the buttons exclusive, so the item is read and chosen by its text.
 */
#include "masterdata/ChoiceGroup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>

ChoiceGroup::ChoiceGroup(const QString &title, const QStringList &items, QWidget *parent)
    : QGroupBox(title, parent), m_buttons(new QButtonGroup(this))
{
    auto *layout = new QHBoxLayout(this);
    for (const QString &item : items) {
        auto *button = new QRadioButton(item);
        m_buttons->addButton(button);
        layout->addWidget(button);
    }
}

QString ChoiceGroup::selectedText() const
{
    const QAbstractButton *checked = m_buttons->checkedButton();
    // Returns an empty string when no button is checked.
    return checked ? checked->text() : QString();
}

bool ChoiceGroup::selectText(const QString &text)
{
    // When two items share a text, the first one is checked.
    for (QAbstractButton *button : m_buttons->buttons())
        if (button->text() == text) {
            button->setChecked(true);
            return true;
        }
    return false;
}
