// Catches the addresses that the window hands to the desktop.
#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace tonvelle::test {

class UrlCatcher : public QObject {
  Q_OBJECT

public slots:
  void Open(const QUrl& url) { urls.append(url); }

public:
  QList<QUrl> urls;
};

}  // namespace tonvelle::test
