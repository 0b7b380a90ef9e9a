# What scripts/architecture_graph.sh draws: the layer libraries, the program and the libraries
# each layer links, without the files behind the imported libraries.
set(GRAPHVIZ_GRAPH_NAME "layers")
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS "^/" "Threads::Threads" "^icon_png$")
