// The shared library is assembled from the static targets.
