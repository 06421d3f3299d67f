#pragma once

class QLineEdit;

// What a numeric entry holds: a whole number (a quantity) or a number with
// decimals (a price, a discount).
enum class NumberEntryKind { Whole, Decimal };

// Guards a numeric entry the way the clerks know it: when a key that types
// something other than a number is released, the box "请输入数字" appears and
// the entry is emptied. Digits, backspace and the number pad's decimal point
// pass, and in a Decimal entry the main keyboard's full stop too; keys that
// type nothing (Tab, Shift, arrows, Home, End, Delete, Enter) leave the entry
// as it is.
void guardNumberEntry(QLineEdit *edit, NumberEntryKind kind = NumberEntryKind::Whole);
