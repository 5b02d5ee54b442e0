#pragma once
// Results of the program's modal windows: what a button ends a window with. Closing a
// window by its title bar or Escape counts as Cancel.
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };
