/*
 * Builds the right-aligned 确定/关闭 row and hands both new buttons back through the reference
 * parameters so the caller can connect them.
 */
#include "shell/DialogButtons.h"

#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout *okCloseButtons(QPushButton *&ok, QPushButton *&close)
{
    ok = new QPushButton(QStringLiteral("确定"));
    ok->setDefault(true);
    close = new QPushButton(QStringLiteral("关闭"));
    close->setAutoDefault(false);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(close);
    return row;
}
