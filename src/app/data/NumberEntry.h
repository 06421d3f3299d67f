#pragma once

class QLineEdit;

// Guards a numeric entry the way the clerks know it: when a key other than
// a digit, backspace or the number pad's decimal point is released, the box
// "请输入数字" appears and the entry is emptied.
void guardNumberEntry(QLineEdit *edit);
