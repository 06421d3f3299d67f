/*
 * Installs on a QLineEdit an event filter that judges each key when it is released and, if
 * numberKeyUse refuses it, shows "请输入数字" and empties the entry. Keys pressed while Ctrl, Alt or
 * Meta is held are remembered at press time and passed at release, so shortcuts still work.
 * Auto-repeat releases are ignored.
 */
#include "data/NumberEntry.h"

#include "data/NumberKey.h"
#include "shell/MessageService.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>

namespace {

class NumberKeyFilter : public QObject
{
public:
    // The filter is parented to the edit, so it is deleted along with it.
    NumberKeyFilter(QLineEdit *edit, NumberEntryKind kind) : QObject(edit), m_kind(kind) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A shortcut's key may be let go after Ctrl is: whether it was a
        // shortcut is known when it is pressed.
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->modifiers() & ShortcutModifiers)
                m_shortcutKeys.insert(key->key());
        } else if (event->type() == QEvent::KeyRelease) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // remove both tests and forgets the key, so a later plain press of the same key is
            // judged again.
            const bool shortcut = m_shortcutKeys.remove(key->key());
            if (!key->isAutoRepeat() && !shortcut
                && numberKeyUse(key->key(), key->modifiers(), m_kind == NumberEntryKind::Decimal)
                       == NumberKeyUse::Refuse) {
                messages().information(QStringLiteral("请输入数字"));
                static_cast<QLineEdit *>(watched)->clear();
            }
        }
        // The event always continues to the edit; the filter only clears the entry after the key
        // has done its typing.
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr Qt::KeyboardModifiers ShortcutModifiers{Qt::ControlModifier | Qt::AltModifier
                                                             | Qt::MetaModifier};
    NumberEntryKind m_kind;
    QSet<int> m_shortcutKeys;
};

} // namespace

void guardNumberEntry(QLineEdit *edit, NumberEntryKind kind)
{
    edit->installEventFilter(new NumberKeyFilter(edit, kind));
}
