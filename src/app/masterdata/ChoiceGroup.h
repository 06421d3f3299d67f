#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;

// A titled row of radio buttons (the old radio groups): one item chosen,
// read and set by its text.
class ChoiceGroup : public QGroupBox
{
    Q_OBJECT

public:
    ChoiceGroup(const QString &title, const QStringList &items, QWidget *parent = nullptr);

    QString selectedText() const;
    // Selects the item of that text; false (and no change) when none has it.
    bool selectText(const QString &text);

private:
    QButtonGroup *m_buttons;
};
