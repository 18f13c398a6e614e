#pragma once

namespace ui {

// The answer of a modal form or a message dialog. None keeps a modal form open.
enum class ModalResult { None, OK, Cancel, Abort, Retry, Ignore, Yes, No, All, NoToAll, YesToAll, Close };

} // namespace ui
