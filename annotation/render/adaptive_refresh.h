// Whether the adaptive shadow and outline passes hold quick results made while a shape moved; the
// canvas then draws one more frame so that the full analyses replace them.
#pragma once

namespace vantle::annotation {

bool adaptive_refresh_pending();

}  // namespace vantle::annotation
