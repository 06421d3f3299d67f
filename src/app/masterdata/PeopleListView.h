#pragma once

#include <QIcon>
#include <QStackedWidget>

class QListView;
class QStandardItemModel;
class QTreeView;

// The employee list: large icons (a male or female picture per employee)
// or a detail view with columns, over one model and one selection.
class PeopleListView : public QStackedWidget
{
    Q_OBJECT

public:
    explicit PeopleListView(QWidget *parent = nullptr);

    enum class Style { LargeIcons, Details };
    void setStyle(Style style);
    Style style() const;

    // Replaces the columns (captions and widths, each at least as wide as
    // its caption) and removes every item.
    void setColumns(const QStringList &captions, const QList<int> &widths);
    void clearItems();
    // One item: its caption, the other columns' texts, and the female
    // picture unless male.
    void addItem(const QString &caption, const QStringList &subItems, bool male);

    int count() const;
    QString caption(int index) const;
    // The caption of the selected item; empty when none is selected.
    QString selectedCaption() const;
    // The row of the selected item; -1 when none is selected.
    int selectedIndex() const;
    void selectItem(int index);

Q_SIGNALS:
    void clicked();
    void doubleClicked();

private:
    QStandardItemModel *m_model;
    // Made once and shared by every item: a list of thousands of employees
    // holds two pictures, not two per row.
    QIcon m_maleIcon;
    QIcon m_femaleIcon;
    QListView *m_icons;
    QTreeView *m_details;
};
