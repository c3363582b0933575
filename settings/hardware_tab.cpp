/*
 * Shows the attached HID devices and edits the stored values that select and wake the touch
 * controller. A scan puts its result in the view's state, body turns that list into rows, and a
 * row's button writes the device's ids to the same two keys as the manual fields. Which row counts
 * as chosen is worked out from those keys at each drawing, so typing an id and pressing the button
 * have the same effect. Everything written here is stored at once, but the engine takes it up
 * after a restart.
 */
#include "settings/hardware_tab.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "engine/text.h"
#include "services/login_agent.h"
#include "settings/rows.h"

namespace orvessa {

namespace {

constexpr double kRowSpacing = 10;  // points between a device row's symbol, texts and button
constexpr double kLineSpacing = 1;  // points between a device's name and its ids
constexpr double kRowInset = 2;     // points above and below a device row

// printf's %0NX of the value's 64 bits: a wider value keeps all its digits.
std::string hex(std::int64_t value, int width) {
  // A 64-bit value has at most 16 hexadecimal digits, so 24 bytes hold it with its terminator; a
  // requested width must stay below 24.
  char buf[24];
  // The width is a minimum: 1111 with width 4 gives "0457". The cast makes a negative value print
  // as its two's complement, so -1 gives sixteen F's.
  std::snprintf(buf, sizeof buf, "%0*llX", width, static_cast<unsigned long long>(value));
  return buf;
}

// Only the ASCII letters change: nothing else can become a hexadecimal digit.
std::string upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace

// The stored ids and the comparison in isChosen both rely on this form. Changing the padding or
// the case would stop ids saved earlier from matching.
std::string hexID(std::int64_t value) { return hex(value, 4); }

// The last two values are padded to two digits only, and a larger one is not cut: 0xFF00 prints as
// "FF00".
std::string idsLine(const HidDev& d) {
  return "VID " + hex(d.vid, 4) + " · PID " + hex(d.pid, 4) + " · usage " + hex(d.up, 2) + "/" + hex(d.u, 2);
}

// The comparison is between texts, not numbers: "04d9" matches 04D9, while "457", "0x0457" or a
// text with a space does not match 0457. An empty text matches no device, since hexID gives at
// least four digits.
bool isChosen(const HidDev& d, const std::string& vid, const std::string& pid) {
  return upper(vid) == hexID(d.vid) && upper(pid) == hexID(d.pid);
}

ui::View HardwareTab::body(ui::Scope& scope) const {
  using namespace ui;
  const bool en = isEN(lang.get());
  // Starts empty and is filled by a scan, either from the button or on appearing.
  auto devices = scope.state<std::vector<HidDev>>("devices", {});
  const std::vector<HidDev> list = devices();
  // Read once, so that the rows' marks and the Clear button judge the same pair within one
  // drawing.
  const std::string vid = customVID.get(), pid = customPID.get();

  const auto vidKey = customVID, pidKey = customPID;  // the buttons' actions outlive this view

  const std::string chosenText = L(en, "✓ choisi", "✓ chosen"), chooseText = L(en, "Choisir", "Choose");
  auto deviceRow = [&](const HidDev& d) {
    // Only the two ids count, so two attached devices of the same model are both marked as chosen,
    // and both their buttons are disabled.
    const bool chosen = isChosen(d, vid, pid);
    return HStack(VAlign::center, kRowSpacing,
                  {d.isDigitizer() ? Image("hand.tap").foreground(colors::accent())
                                   : Image("cursorarrow").foreground(colors::secondary()),
                   VStack(HAlign::leading, kLineSpacing,
                          {Text(d.name, {.lineLimit = 1}),
                           Text(idsLine(d),
                                {.font = captionFont(), .color = colors::secondary(), .monospacedDigits = true})}),
                   Spacer(),
                   Button(chosen ? chosenText : chooseText,
                          [vidKey, pidKey, v = d.vid, p = d.pid] {
                            // The ids were copied into the action, so it still works after a new
                            // scan has replaced the list. The keys are written one after the
                            // other, so the stored pair is complete only after the second write.
                            vidKey.set(hexID(v));
                            pidKey.set(hexID(p));
                          })
                       .disabled(chosen)})
        .padding(kRowInset, 0, kRowInset, 0);
  };

  std::vector<View> detected;
  if (list.empty())
    detected.push_back(Text(L(en, "Aucun — clique sur Scanner.", "None — tap Scan."), {.color = colors::secondary()}));
  // With an empty list this adds no rows, which leaves the hint above and the scan button below.
  detected.push_back(ForEach(list, [](const HidDev& d) { return d.id(); }, deviceRow));
  detected.push_back(Button(L(en, "🔄 Scanner les périphériques", "🔄 Scan devices"),
                            [devices] { devices.set(scanHIDDevices()); }));

  // The Clear button appears as soon as either id is filled, so a half-typed pair can be removed
  // too.
  const View form = Form({
      Section(L(en, "Mode de périphérique", "Device mode"),
              {Picker<std::string>(L(en, "Dalle tactile", "Touch panel"), deviceMode.binding(),
                                   {{"auto", L(en, "Automatique", "Automatic")},
                                    {"sis", L(en, "SiS / Uperfect (recommandé)", "SiS / Uperfect (recommended)")},
                                    {"generic", L(en, "Générique (expérimental)", "Generic (experimental)")}}),
               Caption(L(en,
                         "« Automatique » et « SiS / Uperfect » utilisent le profil éprouvé (ta dalle actuelle, "
                         "garanti). « Générique » tente de décoder n'importe quel écran tactile HID standard — "
                         "expérimental, pas encore testé sur une autre dalle.",
                         "“Automatic” and “SiS / Uperfect” use the proven profile (your current panel, "
                         "guaranteed). “Generic” tries to decode any standard HID touchscreen — experimental, "
                         "not yet tested on another panel."))}),
      Section(L(en, "Périphériques détectés", "Detected devices"), std::move(detected)),
      Section(L(en, "Correspondance manuelle (optionnel)", "Manual matching (optional)"),
              {RoundedTextField(L(en, "VID (hex, ex : 0457)", "VID (hex, e.g. 0457)"), customVID.binding()),
               RoundedTextField(L(en, "PID (hex, ex : 0819)", "PID (hex, e.g. 0819)"), customPID.binding()),
               when(!vid.empty() || !pid.empty(),
                    Button(Text(L(en, "Effacer", "Clear"), {.color = colors::red()}),
                           [vidKey, pidKey] {
                             // Empty is the default of both keys, so clearing brings back the
                             // state in which no device is marked as chosen.
                             vidKey.set("");
                             pidKey.set("");
                           })),
               Caption(L(en, "Rempli automatiquement en cliquant « Choisir » ci-dessus, ou saisis à la main.",
                         "Filled automatically by tapping “Choose” above, or type it in."))}),
      Section(L(en, "Commande de réveil (optionnel)", "Wake command (optional)"),
              {RoundedTextField(L(en, "Octets hex, ex : 07 02 01", "Hex bytes, e.g. 07 02 01"),
                                wakeHex.binding()),
               Caption(L(en,
                         "Feature report envoyé pour activer le multitouch. Vide = SiS par défaut (07 02 01) sur "
                         "Uperfect, rien en générique. Le 1ᵉʳ octet est l'ID du report.",
                         "Feature report sent to enable multitouch. Empty = SiS default (07 02 01) on Uperfect, "
                         "none for generic. First byte is the report ID."))}),
      Section(std::nullopt,
              {Caption(L(en, "⚠️ Après un changement ici, relance Orvessa pour re-détecter le matériel.",
                         "⚠️ After changing anything here, restart Orvessa to re-detect the hardware.")),
               Button(L(en, "🔄 Relancer maintenant", "🔄 Restart now"), [] { relaunchApp(); })}),
  });
  // The scan opens a HID manager of its own: only when the tab comes on screen with
  // nothing listed, and from its button, never at a redraw.
  return form.onAppear([devices] {
    // Reads the state at the moment of appearing rather than the copy made for drawing. A scan
    // that finds nothing leaves the list empty, so the next appearance scans again.
    if (devices().empty()) devices.set(scanHIDDevices());
  });
}

}  // namespace orvessa
