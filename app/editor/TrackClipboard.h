// Track copy and paste: the 32 rows of one channel's four columns, from the top line of the pattern view.
#pragma once

// Copies the cursor channel's track of the current pattern into the clipboard.
void CopyTrack();

// Overwrites the cursor channel's track of the current pattern with the clipboard, all 128 cells. Refused
// (nothing changes) before the first copy, when the clipboard holds no track.
void PasteTrack();
