#pragma once

#include "masterdata/CatalogueNavigator.h"
#include "masterdata/CatalogueSet.h"

#include <QList>
#include <QWidget>

#include <functional>

class CardFlowLayout;
class CatalogueGridView;
class CatalogueLevelModel;
class Database;
class QLabel;
class QScrollArea;
class QSplitter;
class SpecCard;

// 产品信息: the product catalogue, browsed and edited in place on four
// linked levels. Sorts, their series and the products of a series stand side
// by side as grids; the specifications of the selected product are cards
// below them. Each level has its navigator.
class TProductForm : public QWidget
{
    Q_OBJECT

public:
    explicit TProductForm(QWidget *parent = nullptr);
    ~TProductForm() override;

    CatalogueGridView *ProdutSortView;
    CatalogueGridView *ProductSerView;
    CatalogueGridView *ProductView;
    QScrollArea *ProductSpcCardView;
    QLabel *SpecTitle;
    CatalogueNavigator *SortNavigator;
    CatalogueNavigator *SeriesNavigator;
    CatalogueNavigator *ProductNavigator;
    CatalogueNavigator *SpecNavigator;
    QSplitter *LevelSplitter;

    // The grid of a name level; nullptr for the specifications.
    CatalogueGridView *view(Catalogue::Level level) const;
    CatalogueNavigator *navigator(Catalogue::Level level) const;
    // The cards of the selected product's specifications, in row order.
    const QList<SpecCard *> &cards() const { return m_cards; }
    const CatalogueSet &tables() const { return m_set; }

    // Asks for the picture file a card loads; a file dialog unless replaced.
    std::function<QString(QWidget *parent)> choosePictureFile;

    void FormShow();
    // Saves the row in editing and closes the tables; false (the window
    // stays open) when the row cannot be saved.
    bool FormClose();

    void NavigatorClick(Catalogue::Level level, CatalogueNavigator::Button button);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildLevel(Catalogue::Level level, CatalogueGridView *&view, CatalogueNavigator *&navigator);
    QWidget *buildSpecifications();

    // Runs a catalogue action; a database error is shown with the driver's
    // message and the refused row stays in editing.
    bool run(const std::function<void()> &action);
    bool editValue(Catalogue::Level level, int row, int field, const QVariant &value);
    void viewCurrentChanged(Catalogue::Level level, int row);
    void cardActivated(int row);
    void loadPicture(int row);
    void clearPicture(int row);

    // Shows the core's state: rows, current rows, values, navigators.
    void showLevels();
    void showCards();
    void commitEditors(std::optional<Catalogue::Level> except = std::nullopt);
    // Puts the cursor into the row in editing.
    void beginTyping(Catalogue::Level level);
    bool insertAllowed(Catalogue::Level level) const;
    void resumeEditing();

    Database &m_db;
    CatalogueSet m_set;
    CatalogueLevelModel *m_models[3] = {};
    QWidget *m_cardHost = nullptr;
    CardFlowLayout *m_cardFlow = nullptr;
    QList<SpecCard *> m_cards;
    qint64 m_cardsMaster = -1;
    int m_cardsCurrent = -1;
    bool m_syncing = false;
    bool m_shown = false;
};
