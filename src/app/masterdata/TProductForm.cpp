/*
 * Edits a four-level product catalogue held in m_set: sorts, series, products and their
 * specifications. The first three levels are grid views over CatalogueLevelModel, each with a
 * navigator; the specifications are SpecCard widgets in a flow layout below them. Every change
 * goes through run, which calls into m_set, reports any exception and redraws everything with
 * showLevels. While showLevels moves the views it sets m_syncing, so the selection and edit
 * signals it causes are not sent back into m_set. The set is opened on the first show, and a close
 * is refused when leaving the open edits fails.
 */
#include "masterdata/TProductForm.h"

#include "data/ColumnEntry.h"
#include "masterdata/CardFlowLayout.h"
#include "masterdata/CatalogueLevelModel.h"
#include "masterdata/SpecCard.h"
#include "shell/FailureReport.h"
#include "shell/MessageService.h"
#include "shell/TDM.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

using Catalogue::Level;

namespace {

// Builds a filter from every format QImageReader can read, such as "图片 (*.bmp *.png ...);;所有文件
// (*)". It is the default for choosePictureFile, a member that can be given another function.
QString pictureFileFromDialog(QWidget *parent)
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return QFileDialog::getOpenFileName(parent, QStringLiteral("载入图片"), QString(),
                                        QStringLiteral("图片 (%1);;所有文件 (*)").arg(patterns.join(QLatin1Char(' '))));
}

} // namespace

// m_db is the shared connection from DM and is passed to every call into m_set.
TProductForm::TProductForm(QWidget *parent) : QWidget(parent), m_db(DM().POSADOConn)
{
    setObjectName(QStringLiteral("ProductForm"));
    setWindowTitle(QStringLiteral("产品信息"));
    // The widget is deleted once its close is accepted, so the destructor follows closeEvent.
    setAttribute(Qt::WA_DeleteOnClose);
    choosePictureFile = pictureFileFromDialog;

    LevelSplitter = new QSplitter(Qt::Horizontal);
    LevelSplitter->setChildrenCollapsible(false);
    // buildLevel stores the new view and navigator in the members passed by reference.
    LevelSplitter->addWidget(buildLevel(Level::Sort, ProdutSortView, SortNavigator));
    LevelSplitter->addWidget(buildLevel(Level::Series, ProductSerView, SeriesNavigator));
    LevelSplitter->addWidget(buildLevel(Level::Product, ProductView, ProductNavigator));

    auto *split = new QSplitter(Qt::Vertical, this);
    split->setChildrenCollapsible(false);
    split->addWidget(LevelSplitter);
    split->addWidget(buildSpecifications());
    // The catalogue grids get 2 parts of the height and the cards 3.
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(split);
    resize(1100, 720);
}

TProductForm::~TProductForm()
{
    // Closing the widget below moves the focus, and an open cell editor or card
    // would then hand its text to tables that are already gone.
    for (CatalogueLevelModel *model : m_models)
        if (model)
            model->onEdit = nullptr;
    for (SpecCard *card : std::as_const(m_cards))
        disconnect(card, nullptr, this, nullptr);
}

// Builds one grid level. The model wraps that level's table, edits to the name cell go to
// editValue, a row change goes to viewCurrentChanged, and Esc is caught by eventFilter.
QWidget *TProductForm::buildLevel(Level level, CatalogueGridView *&view, CatalogueNavigator *&navigator)
{
    auto *panel = new QWidget;
    view = new CatalogueGridView(panel);
    auto *model = new CatalogueLevelModel(m_set.table(level), this);
    // The returned bool is editValue's, true only when the set accepted the value.
    model->onEdit = [this, level](int row, const QVariant &value) {
        return editValue(level, row, Catalogue::NameField, value);
    };
    m_models[Catalogue::index(level)] = model;
    view->setModel(model);
    const Catalogue::LevelInfo &info = Catalogue::info(level);
    // The delegate limits entry to the name column of the level's table.
    view->setItemDelegate(new ColumnEntryDelegate(info.table, info.fields[Catalogue::NameField].column, view));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing on a row opens its cell editor straight away.
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    view->setAlternatingRowColors(true);
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideRight);
    view->setTabKeyNavigation(false);
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view->horizontalHeader()->setHighlightSections(false);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 10);
    view->verticalHeader()->setMinimumWidth(26);
    view->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    view->verticalHeader()->setHighlightSections(false);
    view->installEventFilter(this);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, level](const QModelIndex &current) { viewCurrentChanged(level, current.row()); });

    navigator = new CatalogueNavigator(panel);
    connect(navigator, &CatalogueNavigator::clicked, this,
            [this, level](CatalogueNavigator::Button button) { NavigatorClick(level, button); });

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view, 1);
    layout->addWidget(navigator);
    return panel;
}

QWidget *TProductForm::buildSpecifications()
{
    auto *panel = new QWidget;
    SpecTitle = new QLabel(panel);
    SpecTitle->setObjectName(QStringLiteral("SpecTitle"));
    SpecTitle->setTextFormat(Qt::PlainText);
    QFont bold = SpecTitle->font();
    bold.setBold(true);
    SpecTitle->setFont(bold);

    ProductSpcCardView = new QScrollArea(panel);
    ProductSpcCardView->setObjectName(QStringLiteral("ProductSpcCardView"));
    ProductSpcCardView->setWidgetResizable(true);
    ProductSpcCardView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_cardHost = new QWidget;
    m_cardHost->setBackgroundRole(QPalette::AlternateBase);
    m_cardHost->setAutoFillBackground(true);
    m_cardFlow = new CardFlowLayout(m_cardHost, 10);
    m_cardFlow->setContentsMargins(10, 10, 10, 10);
    ProductSpcCardView->setWidget(m_cardHost);

    SpecNavigator = new CatalogueNavigator(panel);
    connect(SpecNavigator, &CatalogueNavigator::clicked, this,
            [this](CatalogueNavigator::Button button) { NavigatorClick(Level::Spec, button); });

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(SpecTitle);
    layout->addWidget(ProductSpcCardView, 1);
    layout->addWidget(SpecNavigator);
    return panel;
}

// Only the three grid levels have a view; Spec gives nullptr, which NavigatorClick and beginTyping
// use to tell the card level apart.
CatalogueGridView *TProductForm::view(Level level) const
{
    switch (level) {
    case Level::Sort:
        return ProdutSortView;
    case Level::Series:
        return ProductSerView;
    case Level::Product:
        return ProductView;
    case Level::Spec:
        break;
    }
    return nullptr;
}

// Spec, and any value not listed, falls through to SpecNavigator.
CatalogueNavigator *TProductForm::navigator(Level level) const
{
    switch (level) {
    case Level::Sort:
        return SortNavigator;
    case Level::Series:
        return SeriesNavigator;
    case Level::Product:
        return ProductNavigator;
    case Level::Spec:
        break;
    }
    return SpecNavigator;
}

void TProductForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // m_shown keeps later show events from opening the set again.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TProductForm::FormShow()
{
    // A failed open still draws the levels before the error is shown; closeEvent calls FormClose
    // only while the set reports itself open.
    try {
        m_set.open(m_db);
    } catch (...) {
        showLevels();
        reportFailure(std::current_exception());
        return;
    }
    showLevels();
}

bool TProductForm::FormClose()
{
    // Open cell editors are committed first, so their text reaches the set before leaveAll.
    commitEditors();
    // If leaving fails, run has already reported it and the set stays open.
    if (!run([this] { m_set.leaveAll(m_db); }))
        return false;
    m_set.close();
    return true;
}

void TProductForm::closeEvent(QCloseEvent *event)
{
    if (m_set.isOpen() && !FormClose()) {
        // The ignored event keeps the window open with its edits.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

bool TProductForm::eventFilter(QObject *watched, QEvent *event)
{
    // Esc on a row in editing (no cell editor open) drops its changes.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Only the three grids are watched; the SpecCard widgets are not.
        for (int i = 0; i < 3; ++i) {
            const Level level = Catalogue::levelAt(i);
            // While a cell editor is open, Esc is left to the editor, so it drops only the typed
            // cell.
            if (watched == view(level) && !view(level)->isEditingCell() && m_set.table(level).isEditing()) {
                NavigatorClick(level, CatalogueNavigator::Cancel);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Returns true when the action finished. The views are redrawn either way, so a refused step shows
// the set as it now stands.
bool TProductForm::run(const std::function<void()> &action)
{
    try {
        action();
    } catch (...) {
        showLevels();
        reportFailure(std::current_exception());
        // After the event that led here (a click on another row, say) is
        // done, show the refused row again and put the cursor back into it.
        QTimer::singleShot(0, this, [this] {
            showLevels();
            resumeEditing();
        });
        return false;
    }
    showLevels();
    return true;
}

// Drives one level from its navigator. Before any button, open cell editors are committed so
// pending typing is written first; Cancel instead throws away the open editor of its own level and
// commits the others.
void TProductForm::NavigatorClick(Level level, CatalogueNavigator::Button button)
{
    using B = CatalogueNavigator::Button;
    if (button == B::Cancel) {
        if (CatalogueGridView *v = view(level))
            v->discardOpenEditor();
        commitEditors(level);
    } else {
        commitEditors();
    }
    switch (button) {
    case B::First:
        run([&] { m_set.first(m_db, level); });
        break;
    case B::Prior:
        run([&] { m_set.prior(m_db, level); });
        break;
    case B::Next:
        run([&] { m_set.next(m_db, level); });
        break;
    case B::Last:
        run([&] { m_set.last(m_db, level); });
        break;
    case B::Insert:
        // Typing starts only when the insert ran and the table is now in Insert state.
        if (run([&] { m_set.insert(m_db, level); }) && m_set.table(level).state() == CatalogueTable::State::Insert)
            beginTyping(level);
        break;
    case B::Delete: {
        bool ask = false;
        // If the check itself fails, nothing is deleted.
        if (!run([&] { ask = m_set.deletionNeedsQuestion(m_db, level); }))
            return;
        // Children or bill lines would lose their names: ask before that.
        if (ask && !messages().question(QStringLiteral("你确定要删除")))
            return;
        run([&] { m_set.remove(m_db, level); });
        break;
    }
    case B::Edit:
        // Likewise, the editor opens only when the table is in editing state afterwards.
        if (run([&] { m_set.edit(m_db, level); }) && m_set.table(level).isEditing())
            beginTyping(level);
        break;
    case B::Post:
        run([&] { m_set.post(m_db, level); });
        break;
    case B::Cancel:
        run([&] { m_set.cancel(m_db, level); });
        break;
    }
}

// Sets one field of a row in a level, moving to that row first when needed. Returns true only when
// the action ran and setValue accepted the value.
bool TProductForm::editValue(Level level, int row, int field, const QVariant &value)
{
    // Edits that arise while showLevels rebuilds the views are dropped and reported as not
    // accepted.
    if (m_syncing)
        return false;
    bool accepted = false;
    const bool done = run([&] {
        if (row != m_set.table(level).current())
            m_set.moveTo(m_db, level, row);
        // If the move did not land on the row, the value is not set.
        if (row == m_set.table(level).current())
            accepted = m_set.setValue(m_db, level, field, value);
    });
    if (done && !accepted)
        showLevels(); // the refused value goes back to the stored one
    return done && accepted;
}

void TProductForm::viewCurrentChanged(Level level, int row)
{
    // row is -1 when the selection is cleared.
    if (m_syncing || row < 0)
        return;
    run([&] { m_set.moveTo(m_db, level, row); });
}

void TProductForm::cardActivated(int row)
{
    // A click on the current card does nothing, so editing that card is not interrupted.
    if (m_syncing || row == m_set.ProSpc.current())
        return;
    // Open grid cell editors are committed before the spec row changes.
    commitEditors();
    run([&] { m_set.moveTo(m_db, Level::Spec, row); });
}

void TProductForm::loadPicture(int row)
{
    // Activating first sends the picture to the clicked card; if the set refused the move, nothing
    // is loaded.
    cardActivated(row);
    if (row != m_set.ProSpc.current() || !choosePictureFile)
        return;
    const QString path = choosePictureFile(this);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        messages().information(QStringLiteral("无法读取图片文件"), file.errorString());
        return;
    }
    const QByteArray bytes = file.readAll();
    // Kept as the file's own bytes, so the picture comes back as it was.
    QImage probe;
    if (!probe.loadFromData(bytes)) {
        messages().information(QStringLiteral("无法识别的图片格式"), path);
        return;
    }
    // The picture goes through editValue like a typed field, with the photo field index.
    editValue(Level::Spec, row, Catalogue::SpecPhoto, bytes);
}

void TProductForm::clearPicture(int row)
{
    // An empty byte array is the value written to clear the photo, and it is written only once the
    // row is current.
    cardActivated(row);
    if (row == m_set.ProSpc.current())
        editValue(Level::Spec, row, Catalogue::SpecPhoto, QByteArray());
}

void TProductForm::commitEditors(std::optional<Level> except)
{
    // except is compared as an optional, so the default nullopt matches no level and all three
    // grids are committed.
    for (int i = 0; i < 3; ++i) {
        const Level level = Catalogue::levelAt(i);
        if (level != except)
            view(level)->commitOpenEditor();
    }
}

void TProductForm::showLevels()
{
    // m_syncing is saved and put back, so a nested showLevels does not clear the flag of an outer
    // one.
    const bool wasSyncing = m_syncing;
    m_syncing = true;
    for (int i = 0; i < 3; ++i) {
        const Level level = Catalogue::levelAt(i);
        const CatalogueTable &table = m_set.table(level);
        CatalogueGridView *v = view(level);
        // sync comes before the selection, so the index built below exists in the model.
        m_models[i]->sync();
        const int current = table.current();
        QItemSelectionModel *selection = v->selectionModel();
        if (current < 0) {
            selection->clear();
        } else {
            const QModelIndex index = m_models[i]->index(current, 0);
            // The selection is set only when it differs, so a redraw does not scroll a view that
            // already shows its row.
            if (v->currentIndex() != index || !selection->isSelected(index)) {
                selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                v->scrollTo(index);
            }
        }
        // The navigator's buttons follow the table's state and whether an insert is allowed.
        navigator(level)->follow(table, insertAllowed(level));
    }
    // The cards are drawn before the spec navigator, which follows the same ProSpc table.
    showCards();
    SpecNavigator->follow(m_set.ProSpc, insertAllowed(Level::Spec));
    m_syncing = wasSyncing;
}

void TProductForm::showCards()
{
    const CatalogueTable &table = m_set.ProSpc;
    const int rows = table.count();
    // Cards are kept by row index and reused; only their count is brought to the table's row
    // count, by removing from the end and appending new cards whose index is their position.
    while (m_cards.size() > rows) {
        // The card may hold the focus in the middle of its own event.
        SpecCard *card = m_cards.takeLast();
        card->hide();
        // deleteLater is used instead of delete, for the reason above.
        card->deleteLater();
    }
    while (m_cards.size() < rows) {
        auto *card = new SpecCard(int(m_cards.size()), m_cardHost);
        connect(card, &SpecCard::activated, this, &TProductForm::cardActivated);
        connect(card, &SpecCard::edited, this,
                [this](int row, int field, const QVariant &value) { editValue(Level::Spec, row, field, value); });
        connect(card, &SpecCard::loadPictureClicked, this, &TProductForm::loadPicture);
        connect(card, &SpecCard::clearPictureClicked, this, &TProductForm::clearPicture);
        m_cardFlow->addWidget(card);
        card->show();
        m_cards.append(card);
    }
    for (int i = 0; i < rows; ++i)
        m_cards[i]->showRow(table.row(i), i == table.current(), table.state());

    // The view scrolls only when the product or the current spec changes, so a redraw after a
    // typed value does not move it.
    if (table.masterKey() != m_cardsMaster || table.current() != m_cardsCurrent) {
        m_cardsMaster = table.masterKey();
        m_cardsCurrent = table.current();
        if (m_cardsCurrent >= 0)
            ProductSpcCardView->ensureWidgetVisible(m_cards[m_cardsCurrent], 10, 10);
    }

    QStringList path;
    for (int i = 0; i < 3; ++i) {
        const CatalogueTable &level = m_set.table(Catalogue::levelAt(i));
        if (level.current() < 0)
            break;
        path << level.value(level.current(), Catalogue::NameField).toString();
    }
    QString title = QStringLiteral("产品规格");
    if (path.size() == 3)
        title += QStringLiteral("：") + path.join(QStringLiteral(" \\ "));
    SpecTitle->setText(title);
}

bool TProductForm::insertAllowed(Level level) const
{
    // True when the set allows inserts at this level; otherwise only the case below applies.
    if (m_set.canInsert(level))
        return true;
    // A new master row whose name is still in its cell editor is saved by
    // the insert below it, as the editor is committed first.
    if (level == Level::Sort)
        return false;
    // For Series the master is Sort: inserting a series is offered while a new sort still has its
    // name in an open cell editor.
    const Level master = Catalogue::levelAt(Catalogue::index(level) - 1);
    return m_set.table(master).state() == CatalogueTable::State::Insert && view(master)->isEditingCell();
}

// Starts typing on the current row of a level. For a grid it opens the cell editor and then
// refreshes the navigator of the level below, whose insert button depends on that open editor. For
// Spec it focuses the current card's name field.
void TProductForm::beginTyping(Level level)
{
    if (CatalogueGridView *v = view(level)) {
        const QModelIndex index = v->currentIndex();
        if (!index.isValid())
            return;
        v->setFocus();
        v->scrollTo(index);
        v->edit(index);
        const Level detail = Catalogue::levelAt(Catalogue::index(level) + 1);
        navigator(detail)->follow(m_set.table(detail), insertAllowed(detail));
        return;
    }
    const int current = m_set.ProSpc.current();
    // Nothing happens when no spec is current or its card does not exist yet.
    if (current < 0 || current >= m_cards.size())
        return;
    SpecCard *card = m_cards[current];
    ProductSpcCardView->ensureWidgetVisible(card, 10, 10);
    card->SpecEdit->setFocus();
    card->SpecEdit->selectAll();
}

// Runs from run's deferred timer and puts the cursor back into whatever level the set is still
// editing.
void TProductForm::resumeEditing()
{
    if (const std::optional<Level> level = m_set.editingLevel())
        beginTyping(*level);
}
