// The lines the start-up writes to standard error once the touch manager is open:
// the HID and Accessibility results, the target display and the start message.
#pragma once

namespace orvessa {

void writeStartLines();  // needs r, trusted, targetBounds and DEBUG; sets startMsg

}  // namespace orvessa
