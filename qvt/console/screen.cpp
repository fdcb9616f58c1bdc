// placeholder until the first primitive lands
