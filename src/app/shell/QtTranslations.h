#pragma once

class QCoreApplication;

// Qt's own texts in Chinese: the buttons of message boxes (确定, 是, 否),
// the file, print and page set-up dialogs, the context menus of entries.
// They come from the translations Qt ships (qtbase_zh_CN, Debian package
// qt6-translations-l10n); without them those texts stay English and this
// returns false. The default locale becomes Chinese (China) either way.
bool installChineseQtTranslations(QCoreApplication &app);
