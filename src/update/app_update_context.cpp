#include "update/app_update_context.h"

#include <QGuiApplication>

#include "app/app.h"
#include "platform/pictures.h"
#include "quorvant_config.h"

namespace Quorvant {

namespace {
QPixmap Pixmap(const PicturePtr& picture) { return picture ? QPixmap::fromImage(*picture) : QPixmap(); }
}  // namespace

UpdateContext AppUpdateContext() {
  AppContext& app = App::Get();
  UpdateContext context;
  context.dataDriver = app.DataDriver().get();
  context.apiUrl = QString::fromUtf8(QuorvantConfig::ApiUrl);
  context.version = QStringLiteral("%1.%2.%3")
                        .arg(AppContext::MajorVersion())
                        .arg(AppContext::MinorVersion())
                        .arg(AppContext::BugVersion());
  context.watchlistFolder = QDir(app.WatchlistFolder());
  // The update goes on when settings.dat cannot be written; the box says so.
  context.saveSettings = [] { App::Get().SaveReported(&AppContext::SaveSettings); };
  context.loadWatchlists = [] { App::Get().LoadWatchlists(); };
  context.setAnnouncements = [](const std::optional<Halvorsk::Json>& announcements) {
    App::Get().Announcements() = announcements;
  };
  // Made before any window: the pictures for the largest ratio of the screens, which a
  // label paints at their 1x size.
  const qreal ratio = qGuiApp->devicePixelRatio();
  context.quorvantLogo = Pixmap(imgQuorvantLogo(ratio));
  context.halvorskLogo = Pixmap(imgHalvorskLargeFull(ratio));
  return context;
}

}  // namespace Quorvant
