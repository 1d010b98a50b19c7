// The launchers' one job: hand a due alarm to Rousa.
#pragma once

namespace rousa {

// Sends alarm index's message to a running Rousa and returns when Rousa has
// dealt with the ringing; with none running, starts the Rousa beside this
// program with the alarm's command line. 1 when the alarm was handed over.
int WakeRousa(int index);

}  // namespace rousa
