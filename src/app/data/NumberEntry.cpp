#include "data/NumberEntry.h"

#include "data/NumberKey.h"
#include "shell/MessageService.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

class NumberKeyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyRelease) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (!key->isAutoRepeat() && !isNumberKey(key->key(), key->modifiers())) {
                messages().information(QStringLiteral("请输入数字"));
                static_cast<QLineEdit *>(watched)->clear();
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void guardNumberEntry(QLineEdit *edit)
{
    edit->installEventFilter(new NumberKeyFilter(edit));
}
