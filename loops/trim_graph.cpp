/*
 * Defines the trimGraph service, whose default NoTrimGraph is made at first use.
 */
#include "loops/trim_graph.h"

namespace lentaro {

Service<TrimGraph> trimGraph{madeAtFirstUse<NoTrimGraph>};

} // namespace lentaro
