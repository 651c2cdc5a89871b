float x < string Scope = "unterminated; >;
