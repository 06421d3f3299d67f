#pragma once

#include "masterdata/CatalogueTable.h"

#include <QWidget>

class QLabel;
class QToolButton;

// The bar under each catalogue level: move between rows, insert, delete,
// edit, save and cancel, with the row's place and state beside it.
class CatalogueNavigator : public QWidget
{
    Q_OBJECT

public:
    enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel };
    static constexpr int ButtonCount = Cancel + 1;

    explicit CatalogueNavigator(QWidget *parent = nullptr);

    QToolButton *button(Button which) const { return m_buttons[which]; }
    QLabel *stateLabel() const { return m_state; }

    // Enables the buttons that make sense for the level as it stands.
    void follow(const CatalogueTable &table, bool canInsert);

Q_SIGNALS:
    void clicked(CatalogueNavigator::Button which);

private:
    QToolButton *m_buttons[ButtonCount];
    QLabel *m_state;
};
