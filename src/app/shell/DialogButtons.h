#pragma once

class QHBoxLayout;
class QPushButton;

// The 确定 and 关闭 buttons at the foot of a dialog, to the right. 确定 is the
// default button, so Enter presses it; Esc rejects the dialog as usual.
QHBoxLayout *okCloseButtons(QPushButton *&ok, QPushButton *&close);
