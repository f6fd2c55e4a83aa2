// activity: the channel's activity page, opened from the level map's activity button. Its
// address is the channel configuration's "activity" value.
#pragma once

namespace kerapo {
namespace activity {

// Shows the activity page; false when the channel names none or there is no platform.
bool open();

}  // namespace activity
}  // namespace kerapo
