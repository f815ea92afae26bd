#pragma once
// Found first on the path of the fixture's own target.
