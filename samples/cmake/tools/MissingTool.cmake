# Stops a sample book's build step whose tool is not installed, before anything is packed.
message(FATAL_ERROR "The sample book ${BOOK} cannot be built without ${TOOL}; scripts/setup installs it.")
