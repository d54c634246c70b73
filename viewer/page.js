// The shell page script: draws the element tree for the current state.
