#include "data/NumberEntry.h"

#include "data/NumberKey.h"
#include "shell/MessageService.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

class NumberKeyFilter : public QObject
{
public:
    NumberKeyFilter(QLineEdit *edit, NumberEntryKind kind) : QObject(edit), m_kind(kind) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyRelease) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (!key->isAutoRepeat()
                && numberKeyUse(key->key(), key->modifiers(), m_kind == NumberEntryKind::Decimal)
                       == NumberKeyUse::Refuse) {
                messages().information(QStringLiteral("请输入数字"));
                static_cast<QLineEdit *>(watched)->clear();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    NumberEntryKind m_kind;
};

} // namespace

void guardNumberEntry(QLineEdit *edit, NumberEntryKind kind)
{
    edit->installEventFilter(new NumberKeyFilter(edit, kind));
}
