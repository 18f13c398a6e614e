#pragma once

namespace server {

// Whether the creation of a server ends with it (Finished) or its caller still adds to it and ends
// it itself (Unfinished).
enum class Creation { Finished, Unfinished };

} // namespace server
