// The right-click menu and the drops of recordings.
#include "app/input_menu.h"

#include "app/qt_text.h"

#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QUrl>

namespace tonvelle {

void ShowInputMenu(QWidget* window, const QPoint& where, Language language, bool replaying,
                   const InputMenuActions& actions) {
  const AddedTexts& texts = AddedTextsOf(language);
  QMenu menu(window);
  QAction* preferences = menu.addAction(Text(texts.preferences));
  preferences->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
  QAction* open = menu.addAction(Text(texts.openRecording));
  QAction* back = menu.addAction(Text(texts.backToInput));
  back->setEnabled(replaying);
  // exec blocks until an entry is chosen or the menu is dismissed; a dismissal returns null, which
  // matches none of the three actions, so nothing runs.
  QAction* chosen = menu.exec(where);
  if (chosen == preferences) {
    actions.openPreferences();
  } else if (chosen == open) {
    // The '&' that marks the entry's key is removed for the dialog's title; a cancelled dialog
    // returns an empty path, which is ignored below.
    const QString path =
        QFileDialog::getOpenFileName(window, Text(texts.openRecording).remove('&'), QString(),
                                     Text(texts.recordingFiles) +
                                         " (*.wav *.flac *.ogg *.oga *.opus *.mp3 *.aif *.aiff *.au *.caf *.w64)");
    if (!path.isEmpty()) {
      // encodeName gives the path in the file system's local 8-bit encoding rather than as UTF-16
      // text.
      actions.useRecording(QFile::encodeName(path).toStdString());
    }
  } else if (chosen == back) {
    actions.backToInput();
  }
}

std::optional<std::string> DroppedRecording(const QMimeData& data) {
  const QList<QUrl> urls = data.urls();
  // A drop of several files, or of one URL that is not a local file, brings no recording.
  if (urls.size() != 1 || !urls.front().isLocalFile()) {
    return std::nullopt;
  }
  return QFile::encodeName(urls.front().toLocalFile()).toStdString();
}

}  // namespace tonvelle
