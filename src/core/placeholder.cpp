// Removed once the core's sources land.
