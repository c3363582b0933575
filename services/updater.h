// The update check: one small JSON file on the maker's update server says which
// release is the newest; the checker compares it with the running version and
// publishes the outcome. The download action opens the release's address.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ui/binding.h"

namespace orvessa {

// The maker's home page, a value of the build: what the download action opens when
// the release names no usable address.
extern const std::string HOME_PAGE;

// True when version `a` is greater than `b`: both split at every ".", empty pieces
// dropped, each piece a signed 64-bit decimal number (anything else reads 0), the
// shorter list extended with zeros.
bool verGT(std::string_view a, std::string_view b);

// The members of an update file that the check reads; each is empty when absent or
// not a JSON string, and all are empty when the text is not a JSON object.
struct UpdateFile {
  std::string version, url, notes;
};
UpdateFile readUpdateFile(std::string_view body);

// Held in a shared_ptr: a check in flight keeps its checker alive until its result
// has been applied.
class Updater final : public ui::ObservableObject, public std::enable_shared_from_this<Updater> {
 public:
  ui::Published<bool> available{this, false};
  ui::Published<std::string> latest{this, ""};
  ui::Published<std::string> notes{this, ""};
  ui::Published<std::string> status{this, ""};  // "", "checking", "failed" or "uptodate"
  std::string url;                                // not published: it redraws nothing

  // Starts a check of UPDATE_URL and returns at once; the result is applied on the
  // main queue. A check started while another is in flight makes its own request.
  void check();
  // Opens `url` when it is a web address (http or https), else the maker's home page.
  void openDownload();

  // Told after each result a check applies, "failed" at once included (the scenario
  // runner prints it). One sink for the whole process; nothing by default.
  static void setResultSink(std::function<void(const Updater&)> sink);

 private:
  void apply(const UpdateFile& reply);
  void applied();
};

extern std::shared_ptr<Updater> updater;  // created by the start-up

}  // namespace orvessa
